// @vitest-environment node
import { describe, expect, it } from "vitest";
import { t } from "../strings/i18n";
import { signInFailureText } from "./signInFailure";

describe("sign-in failure texts", () => {
  it.each([
    ["LOGIN_CANCELLED", "login.cancelled"],
    ["LOGIN_TIMEOUT", "login.timeout"],
    ["LOGIN_UNREACHABLE", "login.unreachable"],
    ["ACCOUNT_NEEDS_BINDING", "login.needsBinding"],
    ["ORG_NOT_ALLOWED", "login.orgNotAllowed"],
    ["GOOGLE_NOT_CONFIGURED", "login.unreachable"],
    ["LOGIN_FAILED", "login.failed"],
    ["Google sign-in stopped: LOGIN_TIMEOUT", "login.timeout"],
    ["  ORG_NOT_ALLOWED \n", "login.orgNotAllowed"],
  ])("%j is shown as %s", (message, key) => {
    expect(signInFailureText(new Error(message))).toBe(t(key));
  });

  it.each([
    ["a code in the middle of a longer text", "LOGIN_TIMEOUT happened earlier", "LOGIN_TIMEOUT happened earlier"],
    ["a technical text", "KESTOVA_REQUEST_UNREACHABLE", t("common.checkNetworkRetry")],
    ["a blank text", "", t("login.failed")],
    ["the service's own words", "Invalid username or password.", "Invalid username or password."],
  ])("shows %s through the general rule", (_case, message, shown) => {
    expect(signInFailureText(message)).toBe(shown);
  });
});
