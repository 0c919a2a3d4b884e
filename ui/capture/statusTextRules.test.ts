import { describe, expect, it } from "vitest";
import { isConnectionLossText, isReconnectedText, isSpeechModelLoading } from "./statusTextRules";

describe("reading transcription status texts", () => {
  it.each([
    // text, connection loss, reconnected
    ["Kestova Tandrel disconnected, buffering audio…", true, false],
    ["Network offline — Kestova Tandrel disconnected, buffering audio…", true, false],
    ["Reconnecting to Kestova Tandrel (attempt 2)…", true, false],
    ["Transcription connection lost — reconnecting and resuming the meeting…", true, false],
    ["转写连接已中断，正在重连", true, false],
    ["[Diag] socket disconnected", false, false],
    ["Reconnected to Kestova Tandrel (meeting m1)", false, true],
    ["Network restored — reconnecting transcription…", false, false],
    ["已重新连接", false, true],
    ["Streaming audio to Kestova Tandrel for realtime transcription…", false, false],
  ])("%s: loss %s, reconnected %s", (text, loss, reconnected) => {
    expect(isConnectionLossText(text)).toBe(loss);
    expect(isReconnectedText(text)).toBe(reconnected);
  });

  it.each([
    ["Loading speech model (40%)", true],
    ["正在加载语音模型", true],
    ["Starting transcript engine…", false],
  ])("%s is model progress: %s", (text, loading) => {
    expect(isSpeechModelLoading(text)).toBe(loading);
  });
});
