// @vitest-environment node
import { describe, expect, it } from "vitest";
import { isTechnicalText, userFacingError } from "./userFacingError";

const NOTICE = "Your connection seems unstable. Check it and try again.";

describe("technical failure texts", () => {
  it.each([
    "request to http://127.0.0.1:9 refused",
    "GET https://api.example.com failed",
    "Kestova API request failed",
    "kestova http client failed: dns",
    "Kestova API response read failed",
    "error sending request for url",
    "TypeError: Failed to fetch",
    "NetworkError when attempting to fetch resource.",
    "Network request failed",
    "KESTOVA_REQUEST_TIMEOUT",
    "KESTOVA_REQUEST_UNREACHABLE",
    "operation timed out",
    "Kestova API timed out (300s). Check VITE_KESTOVA_API_BASE",
    "Traceback (most recent call last)",
    "java.lang.IllegalStateException",
    "Load failed",
  ])("%j is technical", (text) => {
    expect(isTechnicalText(text)).toBe(true);
  });

  it.each(["Meeting not found", "Load failed later", "Invalid username or password."])(
    "%j is not technical",
    (text) => {
      expect(isTechnicalText(text)).toBe(false);
    },
  );
});

describe("userFacingError", () => {
  it.each([
    ["a technical code", new Error("KESTOVA_REQUEST_TIMEOUT"), NOTICE],
    ["a rejection text from the core", "KESTOVA_REQUEST_UNREACHABLE", NOTICE],
    ["an ordinary message, trimmed", new Error("  Meeting not found \n"), "Meeting not found"],
    ["a blank message", new Error("   "), "Try later"],
    ["something without a message", { code: 5 }, "Try later"],
    ["nothing", undefined, "Try later"],
  ])("shows %s as the right text", (_case, error, shown) => {
    expect(userFacingError(error, "Try later")).toBe(shown);
  });
});
