import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { forceAnswer } from "../test-support/serviceTestHooks";
import { fetchMicrosoftLoginUrl } from "./microsoftLoginUrl";

const REDIRECT = "http://127.0.0.1:8767/oauth/microsoft/callback";
const CHALLENGE = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
/** The Azure path of `base`, asked to come back to the redirect with the state "s". */
const fallback = (base: string) =>
  `${base}/oauth2/authorization/azure?redirectUri=${encodeURIComponent(REDIRECT)}&state=s`;

afterEach(() => vi.unstubAllEnvs());

describe("the Microsoft sign-in address from the reference service", () => {
  let service: ReferenceService;
  beforeAll(async () => {
    service = await startReferenceService({ testHooks: true });
  });
  afterAll(() => service.stop());

  it("is the address the service names, for this redirect, state and proof key challenge", async () => {
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", service.baseUrl);
    const address = new URL(await fetchMicrosoftLoginUrl(REDIRECT, "0123abcd", CHALLENGE));
    expect(address.origin).toBe(service.baseUrl);
    expect(address.pathname).not.toBe("/oauth2/authorization/azure");
    expect(address.searchParams.get("state")).toBe("0123abcd");
    expect(address.searchParams.get("codeChallenge")).toBe(CHALLENGE);
    expect(address.searchParams.get("codeChallengeMethod")).toBe("S256");
  });

  it.each([404, 405, 500])("falls back to the Azure path when the lookup answers %i", async (status) => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", service.baseUrl);
    await forceAnswer(service, { path: "/api/public/auth/microsoft/url", status, count: 1 });
    await expect(fetchMicrosoftLoginUrl(REDIRECT, "s", CHALLENGE)).resolves.toBe(fallback(service.baseUrl));
  });
});

describe("the Microsoft sign-in address from a service without the lookup", () => {
  let body: string;
  let server: Server;
  let base: string;
  beforeAll(async () => {
    server = createServer((_request, response) => response.end(body));
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise((resolve) => server.close(resolve)));

  it.each([
    ["an HTML page", "  <!doctype html><p>sign in</p>"],
    ["an empty body", "  "],
    ["text that is not JSON", "ok"],
    ["a refused envelope", '{"code":500,"message":"no","data":{"loginUrl":"https://x"}}'],
    ["a blank address", '{"code":200,"data":{"loginUrl":"  "}}'],
  ])("falls back to the Azure path for %s", async (_case, answer) => {
    body = answer;
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", base);
    await expect(fetchMicrosoftLoginUrl(REDIRECT, "s", CHALLENGE)).resolves.toBe(fallback(base));
  });

  it("takes a good address trimmed", async () => {
    body = '{"code":200,"data":{"loginUrl":" https://login.example/authorize?x=1 "}}';
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", base);
    await expect(fetchMicrosoftLoginUrl(REDIRECT, "s", CHALLENGE)).resolves.toBe("https://login.example/authorize?x=1");
  });

  it("names both settings when no base is configured", async () => {
    vi.stubEnv("VITE_KESTOVA_SSO_BASE", "");
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    await expect(fetchMicrosoftLoginUrl(REDIRECT, "s", CHALLENGE)).rejects.toThrow(
      /^Kestova SSO API base is not configured\..*VITE_KESTOVA_SSO_BASE.*VITE_KESTOVA_API_BASE/,
    );
  });
});
