import { afterEach, describe, expect, it } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { setLocale } from "../strings/i18n";
import { loginWithKestova, passwordSignInProblem } from "./kestovaSignIn";
import { SESSION_STORAGE_KEY } from "./storedSession";

const NAME_REQUIRED = "Please enter your Kestova username.";
const PASSWORD_REQUIRED = "Please enter your password.";

/** A shell whose proxy answers every request with `body` (status 200), keeping what was sent. */
function shellAnswering(body: unknown, apiBase = "http://127.0.0.1:9"): { sent: unknown[] } {
  const sent: unknown[] = [];
  window.kestovaShell = {
    config: { apiBase },
    invoke: async (_command: string, args?: Record<string, unknown>) => {
      sent.push(args?.request);
      return { status: 200, body: JSON.stringify(body) };
    },
  } as unknown as KestovaShell;
  return { sent };
}

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
  setLocale("en");
});

describe("password sign-in field checks", () => {
  it.each([
    ["an empty name", "", "secret", NAME_REQUIRED],
    ["a name of spaces", "   ", "secret", NAME_REQUIRED],
    ["a 65-character name", "a".repeat(65), "secret", NAME_REQUIRED],
    ["a 64-character name padded with spaces", `  ${"a".repeat(64)}  `, "secret", null],
    ["64 characters outside the basic plane", "😀".repeat(64), "secret", null],
    ["65 characters outside the basic plane", "😀".repeat(65), "secret", NAME_REQUIRED],
    ["an empty password", "ada", "", PASSWORD_REQUIRED],
    ["a password of spaces and tabs", "ada", " \t ", PASSWORD_REQUIRED],
    ["both fields empty (the name is checked first)", "", "", NAME_REQUIRED],
    ["a password with spaces around it", "ada", "  secret  ", null],
  ])("%s", (_, username, password, problem) => {
    expect(passwordSignInProblem(username, password)).toBe(problem);
  });

  it("words the checks in the interface language", () => {
    setLocale("zh");
    expect(passwordSignInProblem("", "x")).toBe("请输入你的 Kestova 用户名。");
    expect(passwordSignInProblem("ada", "")).toBe("请输入密码。");
  });
});

describe("loginWithKestova", () => {
  it("sends the trimmed name and the password as typed, and stores a kestova session", async () => {
    const { sent } = shellAnswering({ code: 200, message: "ok", data: { token: "h.p.s", userId: 7, username: "ada" } });
    const session = await loginWithKestova("  ada ", " secret ");
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ url: "http://127.0.0.1:9/api/auth/login", method: "POST" });
    expect(JSON.parse((sent[0] as { body: string }).body)).toEqual({ username: "ada", password: " secret " });
    expect(session).toMatchObject({ token: "h.p.s", user: { id: "7", displayName: "ada", provider: "kestova" } });
    expect(JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY)!)).toEqual(session);
  });

  it.each([
    ["without a token", { userId: 7, username: "ada" }],
    ["with an empty token", { token: "", userId: 7, username: "ada" }],
  ])("refuses an answer %s and stores nothing", async (_, data) => {
    shellAnswering({ code: 200, message: "ok", data });
    await expect(loginWithKestova("ada", "secret")).rejects.toThrow("Kestova login response missing token");
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
  });

  it("refuses bad fields before the configuration and before any request", async () => {
    const { sent } = shellAnswering({}, "");
    await expect(loginWithKestova("a".repeat(65), "secret")).rejects.toThrow(NAME_REQUIRED);
    await expect(loginWithKestova("ada", "secret")).rejects.toThrow(/^Kestova API base is not configured\./);
    expect(sent).toEqual([]);
  });
});
