import { afterEach, describe, expect, it, vi } from "vitest";
import { persistSession, type StoredSession } from "../service/storedSession";
import {
  agentQuestionMessage,
  audioChunkMessage,
  captureMode,
  captureTracks,
  meetingResumeMessage,
  meetingStartMessage,
  meetingStopMessage,
} from "./clientMessages";
import { deriveLiveTranscriptUrl, liveTranscriptUrl } from "./liveTranscriptUrl";
import { int16ToBase64, resampleTo16k, toInt16 } from "./pcmEncoding";
import { reconnectDelayMs } from "./reconnector";
import { toWireLanguage } from "./wireLanguage";

const JWT = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl";

function signIn(token: string): void {
  const session: StoredSession = {
    token,
    loggedInAt: 1,
    user: { id: "1", email: "a@example.invalid", displayName: "A", provider: "kestova", avatarInitial: "A" },
  };
  persistSession(session);
}

afterEach(() => {
  vi.unstubAllEnvs();
  localStorage.clear();
  delete window.kestovaShell;
});

describe("the live transcript address", () => {
  it.each([
    ["https://meet.example.com", "wss://meet.example.com/api/v1/meeting-companion/ws"],
    ["https://meet.example.com/", "wss://meet.example.com/api/v1/meeting-companion/ws"],
    ["HTTP://127.0.0.1:8080/prefix", "ws://127.0.0.1:8080/prefix/api/v1/meeting-companion/ws"],
    ["ftp://meet.example.com", null],
    ["meet.example.com", null],
    ["", null],
  ])("base %j → %j", (base, url) => expect(deriveLiveTranscriptUrl(base)).toBe(url));

  it("carries a JWT session token, trimmed, as access_token and nothing for other tokens", () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "https://meet.example.com");
    expect(liveTranscriptUrl()).toBe("wss://meet.example.com/api/v1/meeting-companion/ws");
    signIn(`  ${JWT} `);
    expect(liveTranscriptUrl()).toBe(`wss://meet.example.com/api/v1/meeting-companion/ws?access_token=${JWT}`);
    signIn("two.parts");
    expect(liveTranscriptUrl()).toBe("wss://meet.example.com/api/v1/meeting-companion/ws");
  });

  it("an explicit socket address replaces the derived one and still gets the token", () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "https://meet.example.com");
    vi.stubEnv("VITE_KESTOVA_WS_URL", "wss://live.example.com/socket?region=eu");
    signIn(JWT);
    expect(liveTranscriptUrl()).toBe(`wss://live.example.com/socket?region=eu&access_token=${JWT}`);
  });

  it("is missing when no service base is configured", () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    expect(liveTranscriptUrl()).toBeNull();
  });
});

describe("the language on the wire", () => {
  it.each([
    ["Multi", "auto"],
    [" multi ", "auto"],
    ["中文", "zh"],
    ["zh-CN", "zh"],
    ["Simplified Chinese", "zh"],
    ["English", "en"],
    ["en-US", "en"],
    ["Deutsch", "en"],
  ])("%j → %s", (language, wire) => expect(toWireLanguage(language)).toBe(wire));
});

describe("messages to the service, field by field in order", () => {
  const both = { microphone: true, system: true };

  it("meeting.start", () => {
    expect(JSON.stringify(meetingStartMessage("zh", both))).toBe(
      '{"type":"meeting.start","language":"zh","source":{"client_type":"meeting-note","platform":"web","source_app":"meetingNote","capture_mode":"dual"},' +
        '"audio":{"format":"pcm_s16le","sample_rate":16000,"channels":1,"tracks":["mic","system"],"chunk_ms":200},"save_audio":false}',
    );
  });

  it("meeting.resume, audio.chunk and agent.question", () => {
    expect(JSON.stringify(meetingResumeMessage("42", "en", ["system"]))).toBe(
      '{"type":"meeting.resume","meeting_id":"42","language":"en","audio":{"format":"pcm_s16le","sample_rate":16000,"channels":1,"tracks":["system"],"chunk_ms":200}}',
    );
    expect(JSON.stringify(audioChunkMessage("42", "mic", 7, "AAA="))).toBe(
      '{"type":"audio.chunk","meeting_id":"42","track":"mic","seq":7,"timestamp_ms":1400,"data":"AAA="}',
    );
    expect(JSON.stringify(agentQuestionMessage("42", "Who owns it?", { k: 1 }, 99))).toBe(
      '{"type":"agent.question","meeting_id":"42","question":"Who owns it?","timestamp_ms":99,"options":{"k":1}}',
    );
  });

  it.each([
    [null, '{"type":"meeting.stop","meeting_id":"42"}'],
    ["   ", '{"type":"meeting.stop","meeting_id":"42"}'],
    ["  keep as typed \n", '{"type":"meeting.stop","meeting_id":"42","note":"  keep as typed \\n"}'],
  ])("meeting.stop with note %j", (note, json) => expect(JSON.stringify(meetingStopMessage("42", note))).toBe(json));

  it.each([
    [{ microphone: true, system: true }, ["mic", "system"], "dual"],
    [{ microphone: true, system: false }, ["mic"], "mic"],
    [{ microphone: false, system: true }, ["system"], "system"],
    [{ microphone: false, system: false }, ["mic"], "mic"],
  ])("choice %j gives tracks %j and capture mode %s", (choice, tracks, mode) => {
    expect(captureTracks(choice)).toEqual(tracks);
    expect(captureMode(choice)).toBe(mode);
  });
});

describe("audio encoding", () => {
  it("a 48 kHz block of 4096 samples becomes 1365 samples at 16 kHz, by linear interpolation", () => {
    const ramp = Float32Array.from({ length: 4096 }, (_, i) => i / 4096);
    const out = resampleTo16k(ramp, 48000);
    expect(out).toHaveLength(1365);
    expect(out[1]).toBeCloseTo(3 / 4096, 6);
    const half = resampleTo16k(Float32Array.of(0, 1), 24000);
    expect(Array.from(half)).toEqual([0]);
    expect(Array.from(resampleTo16k(Float32Array.of(0, 1, 0), 8000))).toEqual([0, 0.5, 1, 0.5, 0, 0]);
  });

  it("keeps a 16 kHz block as it is", () => {
    const block = Float32Array.of(0.1, 0.2);
    expect(resampleTo16k(block, 16000)).toBe(block);
  });

  it("clamps and scales to 16-bit, truncating toward zero, and encodes little-endian", () => {
    expect(Array.from(toInt16(Float32Array.of(-2, -1, -0.5, 0, 0.5, 1, 2)))).toEqual([
      -32768, -32768, -16384, 0, 16383, 32767, 32767,
    ]);
    expect(int16ToBase64(Int16Array.of(1, -2))).toBe(btoa("\x01\x00\xfe\xff"));
  });
});

describe("reconnect schedule", () => {
  it("waits 1, 2, 4, 8, 16, 30, 30 and 30 seconds before the eight attempts", () => {
    expect([1, 2, 3, 4, 5, 6, 7, 8].map(reconnectDelayMs)).toEqual([
      1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000,
    ]);
  });
});
