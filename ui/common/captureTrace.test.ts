import { describe, expect, it } from "vitest";
import { formatTraceLine, redactTraceText } from "./captureTrace";

const JWT = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl";

describe("trace lines", () => {
  it.each([
    ["GET /cb?access_token=abc.def&x=1", "GET /cb?access_token=REDACTED&x=1"],
    ["ACCESS_TOKEN%3dabc def", "ACCESS_TOKEN%3dREDACTED def"],
    ['{"wsUrl":"wss://h/ws?access_token=eyJ.a.b"}', '{"wsUrl":"wss://h/ws?access_token=REDACTED"}'],
    ['{"access_token" : "abc\\"def","x":1}', '{"access_token" : "REDACTED","x":1}'],
    ['{"access_token":null}', '{"access_token":null}'],
    ["no secrets here", "no secrets here"],
  ])("%j is redacted to %j", (text, redacted) => expect(redactTraceText(text)).toBe(redacted));

  it("are the tag, the ISO time, the event and its data as JSON", () => {
    const now = new Date(Date.UTC(2025, 0, 2, 3, 4, 5, 6));
    expect(formatTraceLine("ws-close", undefined, now)).toBe("[CaptureTrace][2025-01-02T03:04:05.006Z] ws-close");
    expect(formatTraceLine("ws-open", { wsUrl: `wss://h/ws?access_token=${JWT}` }, now)).toBe(
      '[CaptureTrace][2025-01-02T03:04:05.006Z] ws-open {"wsUrl":"wss://h/ws?access_token=REDACTED"}',
    );
  });
});
