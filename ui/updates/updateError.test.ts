import { describe, expect, it } from "vitest";
import { isCaptureBusy, updateErrorMessage } from "./updateError";

const INVALID =
  "Update manifest has an invalid signature. Re-upload latest.json with the full .sig file contents (not the placeholder text).";

describe("updateErrorMessage", () => {
  it.each([
    ["Invalid signature: the downloaded update does not match its signature", INVALID],
    ["Invalid symbol 80, offset 0.", INVALID],
    ["signature was PASTE_CONTENTS_OF_SIG", INVALID],
    ["the server says INVALID SIGNATURE", INVALID],
    [new Error("  The update server answered HTTP 404.  "), "The update server answered HTTP 404."],
    ["   ", "Fallback"],
    [{ unexpected: true }, "Fallback"],
    [undefined, "Fallback"],
  ])("maps %o", (error, expected) => {
    expect(updateErrorMessage(error, "Fallback")).toBe(expected);
  });

  it("knows the refusal during a recording in either form", () => {
    expect(isCaptureBusy("CAPTURE_BUSY")).toBe(true);
    expect(isCaptureBusy(new Error("CAPTURE_BUSY"))).toBe(true);
    expect(isCaptureBusy("No downloaded update ready to install.")).toBe(false);
  });
});
