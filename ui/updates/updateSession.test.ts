import { describe, expect, it, vi } from "vitest";
import { createUpdateSession, INSTALL_RUNNING, NO_DOWNLOADED_UPDATE, NOT_INSTALLED_APP } from "./updateSession";
import { fakeUpdater, type FakeRelease } from "./updater.fixture";

function session(release: FakeRelease | null, { recording = false, outsideShell = false } = {}) {
  const fake = fakeUpdater(release);
  const relaunch = vi.fn(async () => {});
  const held = { recording };
  const s = createUpdateSession({
    updater: () => (outsideShell ? undefined : fake.updater),
    relaunch,
    isRecordingHeld: () => held.recording,
  });
  return { s, fake, relaunch, held };
}

describe("update session", () => {
  it("downloads the newest release with progress and keeps it", async () => {
    const { s, fake } = session({ version: "2.0.4" });
    const percents: (number | null)[] = [];
    const found = await s.downloadLatest((percent) => percents.push(percent));
    expect(found?.version).toBe("2.0.4");
    expect(percents).toEqual([0, 25, 50, 75, 100]);
    expect(s.downloaded()).toBe(found);
    expect([...fake.state.open]).toEqual([found?.id]);
  });

  it("reports no percentage while the length is unknown", async () => {
    const { s } = session({ version: "2.0.4", contentLength: null });
    const percents: (number | null)[] = [];
    await s.downloadLatest((percent) => percents.push(percent));
    expect(percents).toEqual([null, null, null, null, null]);
  });

  it("replaces an earlier download and closes what it does not keep", async () => {
    const { s, fake } = session({ version: "2.0.4" });
    const first = await s.downloadLatest();
    expect(await s.peek()).toMatchObject({ version: "2.0.4" });
    const second = await s.downloadLatest();
    expect([...fake.state.open]).toEqual([second?.id]);
    expect(second?.id).not.toBe(first?.id);

    fake.state.release = { version: "2.0.5", downloadError: "Invalid signature: tampered" };
    await expect(s.downloadLatest()).rejects.toBe("Invalid signature: tampered");
    expect(s.downloaded()).toBeNull();
    expect(fake.state.open.size).toBe(0);
  });

  it("installs once, forgets the update and relaunches", async () => {
    const { s, fake, relaunch } = session({ version: "2.0.4" });
    const found = await s.downloadLatest();
    const installing = s.install();
    expect(s.isInstalling()).toBe(true);
    await expect(s.install()).rejects.toThrow(INSTALL_RUNNING);
    await installing;
    expect(fake.state.installs).toEqual([found?.id]);
    expect(relaunch).toHaveBeenCalledOnce();
    expect(s.downloaded()).toBeNull();
    expect(s.isInstalling()).toBe(false);
  });

  it.each([
    ["outside the desktop shell", { outsideShell: true }, false, NOT_INSTALLED_APP],
    ["without a download", {}, false, NO_DOWNLOADED_UPDATE],
    ["during a recording", { recording: true }, true, "CAPTURE_BUSY"],
  ])("refuses to install %s", async (_name, options, download, error) => {
    const { s, fake, relaunch } = session({ version: "2.0.4" }, options);
    if (download) await s.downloadLatest();
    await expect(s.install()).rejects.toSatisfy((e: unknown) => String(e).includes(error));
    expect(fake.state.installs).toEqual([]);
    expect(relaunch).not.toHaveBeenCalled();
  });

  it("keeps the download when the core refuses the install", async () => {
    const { s, fake, relaunch } = session({ version: "2.0.4" });
    await s.downloadLatest();
    fake.state.installErrors.push("CAPTURE_BUSY");
    await expect(s.install()).rejects.toBe("CAPTURE_BUSY");
    expect(s.downloaded()).not.toBeNull();
    expect(relaunch).not.toHaveBeenCalled();
  });
});
