import { afterEach, describe, expect, it, vi } from "vitest";
import { isLikelyJwt, meetingServiceHeaders } from "./accessToken";
import { persistSession } from "./storedSession";

afterEach(() => {
  localStorage.clear();
  vi.unstubAllEnvs();
});

function storeToken(token: string) {
  persistSession({
    token,
    loggedInAt: 1,
    user: { id: "1", email: "a@example.com", displayName: "A", provider: "google", avatarInitial: "A" },
  });
}

describe("isLikelyJwt", () => {
  it.each([
    ["eyJh.eyJz.sig", true],
    ["  eyJh.eyJz.sig \n", true],
    ["a.b", false],
    ["a.b.c.d", false],
    ["a..c", false],
    [".b.c", false],
    ["a.b.", false],
    ["opaque-google-token", false],
    ["", false],
  ])("%j → %s", (token, expected) => {
    expect(isLikelyJwt(token)).toBe(expected);
  });
});

describe("meeting service headers", () => {
  it("send the trimmed session token when it looks like a JWT", () => {
    storeToken(" h.p.s ");
    expect(meetingServiceHeaders()).toEqual({
      "Content-Type": "application/json",
      Accept: "application/json",
      Authorization: "Bearer h.p.s",
    });
  });

  it("leave out Authorization for a token of two parts while the fallback token is empty", () => {
    storeToken("header.payload");
    expect(meetingServiceHeaders()).not.toHaveProperty("Authorization");
  });

  it("use the build-time fallback token when the session holds no JWT", () => {
    vi.stubEnv("VITE_KESTOVA_FALLBACK_ACCESS_TOKEN", " fallback ");
    storeToken("opaque");
    expect(meetingServiceHeaders().Authorization).toBe("Bearer fallback");
  });
});
