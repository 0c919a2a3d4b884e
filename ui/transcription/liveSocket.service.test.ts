// The live socket against the reference service: generations, superseded and retired sockets.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { authStore } from "../service/authStore";
import { useNodeWebSocket } from "../test-support/nodeWebSocket";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { signInForTest } from "../test-support/testSignIn";
import { createLiveSocket } from "./liveSocket";
import { liveTranscriptUrl } from "./liveTranscriptUrl";

const WAIT = { timeout: 10000, interval: 20 };
const START = { type: "meeting.start", language: "en", audio: { tracks: ["mic"] } };

let service: ReferenceService;

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});

afterAll(async () => {
  await service.stop();
});

beforeEach(async () => {
  useNodeWebSocket();
  window.kestovaShell = serviceBackedShell({ apiBase: service.baseUrl }).shell as KestovaShell;
  await signInForTest("socket-user");
});

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
});

function scene(url: () => string | null = liveTranscriptUrl) {
  const seen = { messages: [] as { type: string }[], closes: 0, traces: [] as string[] };
  const socket = createLiveSocket({
    url,
    onMessage: (data) => seen.messages.push(JSON.parse(String(data))),
    onClose: () => (seen.closes += 1),
    trace: (event) => seen.traces.push(event),
  });
  return { socket, seen };
}

describe("the live socket", () => {
  it("closes a socket that opens after a newer open began, as superseded", async () => {
    const { socket, seen } = scene();
    const older = socket.open();
    const newer = socket.open();
    await expect(older).rejects.toThrow("Kestova Tandrel connection superseded.");
    await newer;
    expect(socket.readyState()).toBe(WebSocket.OPEN);
    expect(socket.isOpening()).toBe(false);
    expect(seen.traces.filter((event) => event === "ws-open")).toHaveLength(1);
    socket.retire();
  });

  it("lets an open retired before it opened fail as superseded, leaving no socket", async () => {
    const { socket } = scene();
    const opening = socket.open();
    expect(socket.isOpening()).toBe(true);
    socket.retire();
    expect(socket.isOpening()).toBe(false);
    await expect(opening).rejects.toThrow("Kestova Tandrel connection superseded.");
    expect(socket.readyState()).toBeNull();
  });

  it("passes on the messages of the current socket and reports its close once", async () => {
    const { socket, seen } = scene();
    await socket.open();
    expect(socket.send(START)).toBe(true);
    await vi.waitFor(() => expect(seen.messages.map((m) => m.type)).toEqual(["meeting.started"]), WAIT);

    socket.close(4000, "asr_reconnect_failed");
    await vi.waitFor(() => expect(seen.closes).toBe(1), WAIT);
    expect(seen.traces).toEqual(["ws-open", "ws-close"]);
    expect(socket.readyState()).toBeNull();
    expect(socket.isActive()).toBe(false);
    expect(socket.send(START)).toBe(false);
  });

  it("never reports messages or the close of a socket that a newer open retired", async () => {
    const { socket, seen } = scene();
    await socket.open();
    socket.send(START);
    await socket.open();
    socket.send(START);
    await vi.waitFor(() => expect(seen.messages).toHaveLength(1), WAIT);
    socket.retire();
    expect(seen.closes).toBe(0);
    expect(seen.traces).toEqual(["ws-open", "ws-open"]);
  });

  it.each([
    ["no address is configured", () => null, "Kestova Tandrel WebSocket URL is not configured."],
    [
      "nothing listens at the address",
      () => "ws://127.0.0.1:9/api/v1/meeting-companion/ws",
      "Failed to connect to Kestova Tandrel.",
    ],
  ])("fails to open when %s, and is not left opening", async (_case, url, text) => {
    const { socket, seen } = scene(url);
    await expect(socket.open()).rejects.toThrow(text);
    expect(socket.isOpening()).toBe(false);
    expect(socket.readyState()).toBeNull();
    expect(seen.closes).toBe(0);
  });
});
