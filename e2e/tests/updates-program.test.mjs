// Signed updates in the real program: the reference service is the release host, a key made
// here signs the releases, a stand-in for pkexec starts the real install helper, and a stand-in
// for the system installer records what the helper gives it.
import assert from "node:assert/strict";
import { chmod, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { randomBytes } from "node:crypto";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, screenshot, testSession } from "../support/appShellScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { installHelperPath, makeDebianPackage } from "../support/debianPackage.mjs";
import { makeSigningKey } from "../support/releaseSigning.mjs";

const INVALID_SIGNATURE =
  "Update manifest has an invalid signature. Re-upload latest.json with the full .sig file contents (not the placeholder text).";

describe("signed updates (program)", () => {
  const folder = mkdtempSync(join(tmpdir(), "kestova-updates-"));
  const releases = join(folder, "releases");
  const installer = join(folder, "installer.sh");
  const installerArgs = join(folder, "installer-args");
  const pkexec = join(folder, "pkexec.sh");
  const staging = join(folder, "root-owned", "updates");
  const key = makeSigningKey();
  let service;
  let program;
  let main;

  /** Publishes `bytes` as release `version` with `signature` (by default a good one). */
  async function publish(version, bytes, signature = key.sign(bytes)) {
    const name = `kestova-penvale_${version}_amd64.deb`;
    await writeFile(join(releases, name), bytes);
    const url = `${service.baseUrl}/releases/kestova-penvale/${name}`;
    const manifest = { version, notes: `What is new in ${version}`, pub_date: "2026-12-14T10:00:00Z", platforms: { "linux-x86_64": { url, signature } } };
    await writeFile(join(releases, "latest.json"), JSON.stringify(manifest));
  }

  /** Records every status of the update row and every toast from now on. */
  async function recordUpdateTexts() {
    await main.evaluate(() => {
      window.updateTexts = { statuses: [], toasts: [] };
      new MutationObserver(() => {
        for (const [list, selector] of [["statuses", "[data-testid=update-row-status]"], ["toasts", "[data-testid=toast]"]]) {
          const text = document.querySelector(selector)?.textContent;
          const seen = window.updateTexts[list];
          if (text && seen.at(-1) !== text) seen.push(text);
        }
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
  }

  async function openSettings() {
    if (await main.$("[data-testid=settings-dialog]")) return;
    await main.click("[data-testid=open-menu]");
    await main.waitForSelector("[data-testid=account-button]");
    await main.click("[data-testid=account-button]");
    await main.click("[data-testid=account-settings]");
    await main.waitForSelector("[data-testid=update-row]");
  }

  /** Presses "Check for updates" and answers the question, if one comes, with "Download & install". */
  async function checkManually({ expectQuestion }) {
    await openSettings();
    await recordUpdateTexts();
    await main.waitForSelector("[data-testid=update-button]:not([disabled])");
    await main.click("[data-testid=update-button]");
    if (expectQuestion) {
      const dialog = await main.waitForSelector("[data-testid=confirm-dialog]");
      assert.equal(await dialog.$eval("h2", (node) => node.textContent), "Update available");
      await main.click("[data-testid=confirm-accept]");
    }
  }

  const updateTexts = () => main.evaluate(() => window.updateTexts);

  before(async () => {
    await mkdir(releases, { recursive: true });
    // The argument file appears last, whole: once it is there the package has been copied.
    await writeFile(
      installer,
      `#!/bin/sh\ncp "$1" '${join(folder, "installed.deb")}'\nprintf '%s\\n' "$@" > '${installerArgs}.part'\nmv '${installerArgs}.part' '${installerArgs}'\n`,
    );
    await chmod(installer, 0o755);
    await writeFile(pkexec, `#!/bin/sh\nexec "$@"\n`);
    await chmod(pkexec, 0o755);
    service = await startReferenceService({ testHooks: true, extraArgs: ["--releases", releases] });
    // The automatic check after sign-in finds the running version: it stays quiet.
    await publish("2.0.3", "the running version");
    program = await startProgram({
      env: {
        KESTOVA_API_BASE: service.baseUrl,
        KESTOVA_UPDATE_ENDPOINT: `${service.baseUrl}/releases/kestova-penvale/latest.json`,
        KESTOVA_UPDATE_PUBLIC_KEY: key.publicKey,
        KESTOVA_UPDATE_PKEXEC: pkexec,
        KESTOVA_UPDATE_HELPER: installHelperPath(),
        KESTOVA_UPDATE_INSTALL_COMMAND: installer,
        KESTOVA_UPDATE_STAGING_DIR: staging,
        KESTOVA_UPDATE_INSTALLED_VERSION: "2.0.3",
      },
    });
    main = await program.ready("main");
    await loadSignedIn(main, { session: await testSession(service.baseUrl, "updates-program") });
    // Let the automatic check of this sign-in run and end before the manual cases.
    await new Promise((resolve) => setTimeout(resolve, 5000));
  });
  after(async () => {
    await program?.stop();
    await service?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  it("says the running or an older version is the latest", async () => {
    for (const version of ["2.0.3", "2.0.1"]) {
      await publish(version, "an old package");
      await checkManually({ expectQuestion: false });
      await main.waitForFunction(() => window.updateTexts.toasts.includes("You're on the latest version"));
      assert.equal(await main.$("[data-testid=confirm-dialog]"), null, version);
    }
    assert.equal(await main.$eval("[data-testid=update-row-status]", (node) => node.textContent), "You're on the latest version");
    await screenshot(main, "updates-program-en-latest");
  });

  it("refuses a tampered package, another key's signature and a broken trusted comment", async () => {
    const package_ = "a package that was signed";
    const other = makeSigningKey();
    const cases = [
      ["tampered package", `${package_} and changed`, key.sign(package_)],
      ["another key", package_, other.sign(package_)],
      ["broken trusted comment", package_, key.sign(package_, { shownComment: "timestamp:0\tfile:other.deb" })],
      ["prehashed and tampered", `${package_}!`, key.sign(package_, { prehashed: true })],
    ];
    for (const [name, served, signature] of cases) {
      await publish("2.0.4", served, signature);
      await checkManually({ expectQuestion: true });
      await main.waitForFunction((text) => window.updateTexts.toasts.includes(text), {}, INVALID_SIGNATURE);
      await main.waitForSelector("[data-testid=update-button]:not([disabled])");
      assert.equal(await main.$eval("[data-testid=update-row-status]", (node) => node.textContent), INVALID_SIGNATURE, name);
    }
    await assert.rejects(readFile(installerArgs), "nothing reached the installer");
  });

  it("shows a download that cannot reach its server in full, inside the settings", async () => {
    const manifest = {
      version: "2.0.4",
      notes: "",
      pub_date: "2026-12-14T10:00:00Z",
      platforms: { "linux-x86_64": { url: "http://127.0.0.1:9/releases/kestova-penvale/gone.deb", signature: key.sign("gone") } },
    };
    await writeFile(join(releases, "latest.json"), JSON.stringify(manifest));
    await checkManually({ expectQuestion: true });
    const status = await main.waitForFunction(
      () => {
        const node = document.querySelector("[data-testid=update-row-status]");
        return node?.textContent.startsWith("Could not download the update") && node;
      },
      { timeout: 30000 },
    );
    const placed = await status.evaluate((node) => {
      const box = node.getBoundingClientRect();
      const body = node.closest(".settings-body").getBoundingClientRect();
      return { inside: box.top >= body.top && box.bottom <= body.bottom, lines: Math.round(box.height) };
    });
    await screenshot(main, "updates-program-en-unreachable");
    assert.equal(placed.inside, true, `the status lies inside the dialog's body (${placed.lines} px high)`);
    await main.waitForSelector("[data-testid=update-button]:not([disabled])");
  });

  it("downloads a good update with progress, waits for the recording to end, installs and relaunches", async () => {
    const package_ = makeDebianPackage("2.0.4", randomBytes(3 * 1024 * 1024));
    await publish("2.0.4", package_, key.sign(package_, { prehashed: true }));
    await main.evaluate(() => window.kestovaShell.invoke("set_desktop_recording_active", { active: true }));
    await checkManually({ expectQuestion: true });
    await main.waitForFunction(() => window.updateTexts.statuses.includes("Waiting for meeting to end…"), { timeout: 30000 });
    const { statuses } = await updateTexts();
    const percents = statuses.filter((text) => text.startsWith("Downloading ") && text.endsWith("%")).map((text) => Number(text.slice(12, -1)));
    assert.ok(percents.length >= 2, `progress was shown: ${statuses.join(" | ")}`);
    assert.equal(percents.at(-1), 100);
    assert.deepEqual([...percents].sort((a, b) => a - b), percents, "progress only grows");
    assert.equal(await main.$eval("[data-testid=update-button]", (node) => node.textContent), "Waiting for meeting to end…");
    await screenshot(main, "updates-program-en-waiting");

    await new Promise((resolve) => setTimeout(resolve, 7000));
    await assert.rejects(readFile(installerArgs), "nothing is installed during the recording");
    // The relaunched program will check again: it should find nothing newer.
    await publish("2.0.3", "the running version");
    await main.evaluate(() => window.kestovaShell.invoke("set_desktop_recording_active", { active: false }));

    const args = await waitFor(() => readFile(installerArgs, "utf8").catch(() => null), { timeoutMs: 15000, what: "the installer" });
    const packagePath = args.trim();
    assert.ok(packagePath.startsWith(`${staging}/`), `the helper's own copy is installed: ${packagePath}`);
    assert.deepEqual(await readFile(join(folder, "installed.deb")), package_);

    await program.reconnect();
    main = await program.ready("main");
    await main.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
    assert.equal(program.child.exitCode, null, "the program runs on after its relaunch");
  });
});
