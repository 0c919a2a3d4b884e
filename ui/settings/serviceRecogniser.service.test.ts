// The transcription engine the settings show, as the reference service reports its recogniser.
import { afterEach, describe, expect, it } from "vitest";
import { authStore } from "../service/authStore";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { startScriptedService } from "../test-support/scriptedService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { forceAnswer } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { refreshServiceRecogniser, serviceRecogniserStore } from "./serviceRecogniser";

let service: ReferenceService | undefined;

async function connect(started: ReferenceService): Promise<ReferenceService> {
  service = started;
  window.kestovaShell = serviceBackedShell({ apiBase: started.baseUrl }).shell;
  await signInForTest("engine-user");
  return started;
}

afterEach(async () => {
  await service?.stop();
  service = undefined;
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
  serviceRecogniserStore.setState({ localName: null });
});

describe("the service's recogniser", () => {
  it("is the local one the service names", async () => {
    await connect(await startScriptedService({ tracks: { mic: [{ text: "hello" }] } }));
    await refreshServiceRecogniser();
    expect(serviceRecogniserStore.getState().localName).toBe("scripted");
  });

  it("is none when the service runs no recogniser or does not say", async () => {
    const started = await connect(await startReferenceService({ testHooks: true }));
    serviceRecogniserStore.setState({ localName: "earlier" });
    await refreshServiceRecogniser();
    expect(serviceRecogniserStore.getState().localName).toBeNull();

    await forceAnswer(started, { path: "/api/v1/meeting-companion/recogniser", status: 404, message: "Not found" });
    serviceRecogniserStore.setState({ localName: "earlier" });
    await refreshServiceRecogniser();
    expect(serviceRecogniserStore.getState().localName).toBeNull();
  });

  it("keeps the newest answer when two requests cross", async () => {
    let answerFirst: (name: string | null) => void = () => {};
    const first = refreshServiceRecogniser(() => new Promise((resolve) => (answerFirst = resolve)));
    await refreshServiceRecogniser(async () => "PocketSphinx");
    answerFirst("stale");
    await first;
    expect(serviceRecogniserStore.getState().localName).toBe("PocketSphinx");
  });
});
