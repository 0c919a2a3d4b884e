import { afterEach, describe, expect, it } from "vitest";
import { authStore } from "./authStore";
import { getStoredSession, persistSession, type StoredSession } from "./storedSession";
import { applyRenewedToken, renewedTokenFrom } from "./tokenRenewal";

const session: StoredSession = {
  token: "old.token.value",
  loggedInAt: 1_700_000_000_000,
  user: {
    id: "7",
    email: "ada@example.com",
    displayName: "Ada",
    provider: "google",
    avatarInitial: "A",
    avatarUrl: "https://p/a.png",
  },
};

afterEach(() => {
  localStorage.clear();
  authStore.setState({ session: null });
});

function answerWith(header: string | null) {
  return new Response("{}", { headers: header === null ? {} : { "X-New-Token": header } });
}

describe("renewal header forms", () => {
  it.each([
    ["n.e.w", "n.e.w"],
    ["Bearer n.e.w", "n.e.w"],
    ["bEaReR \t n.e.w  ", "n.e.w"],
    ["  n.e.w  ", "n.e.w"],
    ["Bearern.e.w", "Bearern.e.w"],
    ["", ""],
    ["   ", ""],
    ["Bearer   ", ""],
    ["Bearer", ""],
    [null, ""],
  ])("%j carries %j", (header, token) => {
    expect(renewedTokenFrom(header)).toBe(token);
  });
});

describe("applying a renewed token", () => {
  it("replaces only the stored token and publishes the session", () => {
    persistSession(session);
    applyRenewedToken(answerWith("Bearer n.e.w"));
    const renewed = { ...session, token: "n.e.w" };
    expect(getStoredSession()).toEqual(renewed);
    expect(authStore.getState().session).toEqual(renewed);
  });

  it.each([
    ["a blank header", "  "],
    ["no header", null],
  ])("changes nothing for %s", (_case, header) => {
    persistSession(session);
    applyRenewedToken(answerWith(header));
    expect(getStoredSession()).toEqual(session);
    expect(authStore.getState().session).toBeNull();
  });

  it("ignores a renewal while signed out", () => {
    applyRenewedToken(answerWith("n.e.w"));
    expect(getStoredSession()).toBeNull();
    expect(authStore.getState().session).toBeNull();
  });
});
