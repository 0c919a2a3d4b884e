import { afterEach, describe, expect, it } from "vitest";
import {
  clearStoredSession,
  getStoredSession,
  persistSession,
  SESSION_STORAGE_KEY,
  type StoredSession,
} from "./storedSession";

const session: StoredSession = {
  token: "a.b.c",
  loggedInAt: 1_700_000_000_000,
  user: { id: "7", email: "ada@example.com", displayName: "Ada", provider: "kestova", avatarInitial: "A" },
};

afterEach(() => localStorage.clear());

describe("the stored session", () => {
  it.each([
    ["a complete session", JSON.stringify(session), true],
    ["a token but an empty e-mail", JSON.stringify({ ...session, user: { ...session.user, email: "" } }), false],
    ["an empty token", JSON.stringify({ ...session, token: "" }), false],
    ["no user", JSON.stringify({ token: "a.b.c", loggedInAt: 1 }), false],
    ["a user that is not an object", JSON.stringify({ ...session, user: "ada" }), false],
    ["text that is not JSON", "{token: a.b.c", false],
    ["JSON null", "null", false],
  ])("reads %s as %s", (_case, stored, valid) => {
    localStorage.setItem(SESSION_STORAGE_KEY, stored);
    expect(getStoredSession()).toEqual(valid ? session : null);
  });

  it("round-trips through storage and is removed by clearing", () => {
    expect(getStoredSession()).toBeNull();
    expect(persistSession(session)).toBe(session);
    expect(JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY) ?? "")).toEqual(session);
    clearStoredSession();
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBeNull();
  });
});
