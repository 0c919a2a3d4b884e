import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { isLikelyJwt } from "./accessToken";
import type { SessionUser, StoredSession } from "./storedSession";
import { attachKestovaJwtIfConfigured, serviceUsernameFor } from "./tokenExchange";

const user = (fields: Partial<SessionUser>): SessionUser => ({
  id: "",
  email: "",
  displayName: "",
  provider: "kestova",
  avatarInitial: "",
  ...fields,
});

describe("the service user name of an exchanged sign-in", () => {
  it.each([
    ["Microsoft user 42", user({ provider: "microsoft", id: "42" }), "m_42"],
    [
      "a 40-character id, cut to 28",
      user({ provider: "google", id: "1234567890".repeat(4) }),
      `g_${"1234567890".repeat(3).slice(0, 28)}`,
    ],
    ["a WeChat user without id, by mailbox", user({ provider: "wechat", email: "o.W-1@wechat.example" }), "w_o_W-1"],
    ["no id and no mailbox", user({ provider: "kestova", email: "@example.com" }), "u_user"],
    ["unsafe characters, one per character", user({ provider: "test", id: "a b/ü😀" }), "u_a_b___"],
  ])("%s → %s", (_case, who, name) => {
    expect(serviceUsernameFor(who)).toBe(name);
  });
});

describe("attachKestovaJwtIfConfigured", () => {
  let service: ReferenceService;
  beforeAll(async () => {
    service = await startReferenceService({ testHooks: true });
  });
  afterAll(() => service.stop());
  afterEach(() => vi.unstubAllEnvs());

  const microsoftSession: StoredSession = {
    token: "opaque-sso-token",
    loggedInAt: 1,
    user: {
      id: "42",
      email: "ada@contoso.example",
      displayName: "Ada Lovelace",
      provider: "microsoft",
      avatarInitial: "A",
      avatarUrl: "https://pictures.example/ada.png",
    },
  };

  it("signs in as m_42 and keeps the account's own name, address, picture and provider", async () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", service.baseUrl);
    const exchanged = await attachKestovaJwtIfConfigured(microsoftSession);
    expect(isLikelyJwt(exchanged.token)).toBe(true);
    expect(exchanged.loggedInAt).toBeGreaterThan(1);
    expect(exchanged.user).toEqual({ ...microsoftSession.user, id: expect.stringMatching(/^\d+$/) });
    const again = await attachKestovaJwtIfConfigured(microsoftSession);
    expect(again.user.id).toBe(exchanged.user.id);
  });

  it.each([
    ["the session already holds a JWT", { ...microsoftSession, token: "h.p.s" }, "http://127.0.0.1:9"],
    ["no web API base is configured", microsoftSession, ""],
  ])("returns the session unchanged when %s", async (_case, session, base) => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", base);
    await expect(attachKestovaJwtIfConfigured(session)).resolves.toBe(session);
  });
});
