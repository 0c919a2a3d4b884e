import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { requestCounts } from "../test-support/serviceTestHooks";
import { enrichSessionFromUserProfile } from "./profileEnrichment";
import { testLogin } from "./signInClient";
import { mapCEndLoginToSession } from "./signInSession";
import type { StoredSession } from "./storedSession";

const session = (fields: Partial<StoredSession["user"]>, token = "h.p.s"): StoredSession => ({
  token,
  loggedInAt: 5,
  user: {
    id: "1",
    email: "ada@contoso.example",
    displayName: "ada",
    provider: "microsoft",
    avatarInitial: "A",
    avatarUrl: "https://old.example/a.png",
    ...fields,
  },
});

afterEach(() => vi.unstubAllEnvs());

describe("profile enrichment against the reference service", () => {
  let service: ReferenceService;
  beforeAll(async () => {
    service = await startReferenceService({ testHooks: true });
  });
  afterAll(() => service.stop());

  it("takes the profile's name and keeps what the profile leaves empty", async () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", service.baseUrl);
    const signedIn = mapCEndLoginToSession(await testLogin("zoe"), "microsoft");
    const before = session({ id: signedIn.user.id, displayName: "Someone Else", avatarInitial: "S" }, signedIn.token);
    const after = await enrichSessionFromUserProfile(before);
    expect(after).toEqual({ ...before, user: { ...before.user, displayName: "zoe", avatarInitial: "Z" } });
  });

  it.each([
    ["an id that is not all digits", { id: "ms-oid-1" }],
    ["a refused profile", { id: "999" }],
  ])("returns the session unchanged for %s", async (_case, fields) => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", service.baseUrl);
    const data = await testLogin("yan");
    const before = session(fields, String(data.token));
    const profileRequests = async () =>
      Object.entries(await requestCounts(service)).filter(([key]) => key.startsWith("GET /api/users/")).length;
    const seen = await profileRequests();
    await expect(enrichSessionFromUserProfile(before)).resolves.toBe(before);
    expect(await profileRequests()).toBe(seen + (fields.id === "999" ? 1 : 0));
  });
});

describe("the profile's picture", () => {
  let profile: Record<string, string>;
  let server: Server;
  beforeAll(async () => {
    server = createServer((_request, response) => {
      response.setHeader("Content-Type", "application/json");
      response.end(JSON.stringify({ code: 200, message: "ok", data: profile }));
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  });
  afterAll(() => new Promise((resolve) => server.close(resolve)));

  it.each([
    [
      "avatarUrl, trimmed",
      { avatarUrl: " https://new.example/u.png ", avatar: "https://other.example/x.png" },
      "https://new.example/u.png",
    ],
    [
      "avatar when it is an address",
      { avatarUrl: " ", avatar: "http://new.example/v.png" },
      "http://new.example/v.png",
    ],
    ["the old picture when avatar is not an address", { avatar: "v.png" }, "https://old.example/a.png"],
  ])("comes from %s", async (_case, fields, picture) => {
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", `http://127.0.0.1:${(server.address() as AddressInfo).port}`);
    profile = { displayName: " Bea ", email: " bea@example.com ", ...fields };
    const after = await enrichSessionFromUserProfile(session({}));
    expect(after.user).toMatchObject({
      avatarUrl: picture,
      displayName: "Bea",
      email: "bea@example.com",
      avatarInitial: "B",
    });
  });
});
