// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { avatarInitialFor, mapCEndLoginToSession, type SignInData } from "./signInSession";

const base: SignInData = { token: "h.p.s", userId: 42, username: "ada" };

describe("mapCEndLoginToSession", () => {
  it.each([
    ["the display name, trimmed", { displayName: "  Ada L. " }, "Ada L."],
    ["the user name when the display name is blank", { displayName: "  ", username: " ada " }, "ada"],
    ["User {id} when both are blank", { displayName: "", username: "" }, "User 42"],
  ])("names the user by %s", (_case, data, displayName) => {
    expect(mapCEndLoginToSession({ ...base, ...data }, "kestova").user.displayName).toBe(displayName);
  });

  it.each([
    ["the given address, trimmed", { email: " ada@example.com " }, "ada@example.com"],
    ["the open id for WeChat accounts", { email: "", openid: "oW123" }, "oW123@wechat.kestova-penvale.invalid"],
    ["the user name", { email: "" }, "ada@users.kestova-penvale.invalid"],
    ["the user id when the user name is empty", { username: "" }, "42@users.kestova-penvale.invalid"],
  ])("gives the address from %s", (_case, data, email) => {
    expect(mapCEndLoginToSession({ ...base, ...data }, "kestova").user.email).toBe(email);
  });

  it.each([
    ["the display name", { displayName: "émile" }, "É"],
    ["a whole character, not half of one", { displayName: "😀 smile" }, "😀"],
  ])("takes the initial from %s", (_case, data, initial) => {
    expect(mapCEndLoginToSession({ ...base, ...data }, "kestova").user.avatarInitial).toBe(initial);
  });

  it.each([
    ["the trimmed display name", " émile ", "x@example.com", "É"],
    ["the e-mail address without a name", " ", " zed@example.com", "Z"],
    ["neither", "", " ", "U"],
  ])("avatarInitialFor takes the initial from %s", (_case, displayName, email, initial) => {
    expect(avatarInitialFor(displayName, email)).toBe(initial);
  });

  it("keeps the id as text, the picture, the provider and the time of sign-in", () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    const session = mapCEndLoginToSession({ ...base, avatarUrl: "https://cdn.example.com/a.png" }, "wechat");
    vi.useRealTimers();
    expect(session).toEqual({
      token: "h.p.s",
      loggedInAt: 1_700_000_000_000,
      user: {
        id: "42",
        email: "ada@users.kestova-penvale.invalid",
        displayName: "ada",
        provider: "wechat",
        avatarInitial: "A",
        avatarUrl: "https://cdn.example.com/a.png",
      },
    });
  });

  it("takes a missing token as empty text", () => {
    expect(mapCEndLoginToSession({ userId: 1, username: "x" }, "google").token).toBe("");
  });
});
