// @vitest-environment node
import { describe, expect, it } from "vitest";
import { signInFailureText } from "./signInFailure";

describe("sign-in failure texts", () => {
  it.each([
    ["LOGIN_CANCELLED", "Sign-in was cancelled."],
    ["LOGIN_TIMEOUT", "Sign-in timed out. Please try again."],
    ["LOGIN_UNREACHABLE", "Could not reach the sign-in service."],
    ["ACCOUNT_NEEDS_BINDING", "This account must first sign in the original way and link Google."],
    ["ORG_NOT_ALLOWED", "This organization does not allow this account to sign in."],
    ["GOOGLE_NOT_CONFIGURED", "Could not reach the sign-in service."],
    ["LOGIN_FAILED", "Sign-in failed"],
    ["Google sign-in stopped: LOGIN_TIMEOUT", "Sign-in timed out. Please try again."],
    ["  ORG_NOT_ALLOWED \n", "This organization does not allow this account to sign in."],
  ])("%j is shown as %j", (message, text) => {
    expect(signInFailureText(new Error(message))).toBe(text);
  });

  it.each([
    ["a code in the middle of a longer text", "LOGIN_TIMEOUT happened earlier", "LOGIN_TIMEOUT happened earlier"],
    ["a technical text", "KESTOVA_REQUEST_UNREACHABLE", "Your connection seems unstable. Check it and try again."],
    ["a blank text", "", "Sign-in failed"],
    ["the service's own words", "Invalid username or password.", "Invalid username or password."],
  ])("shows %s through the general rule", (_case, message, shown) => {
    expect(signInFailureText(message)).toBe(shown);
  });
});
