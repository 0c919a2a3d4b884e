// Calls inside the desktop shell go through `kestova_api_request`. Here the shell's invoke is
// backed by the reference service, so the request records and the answers are the real ones.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { serviceBackedShell } from "../test-support/serviceBackedShell";
import { mintToken } from "../test-support/serviceTestHooks";
import { authRequest } from "./authRequest";
import { authStore } from "./authStore";
import { listMeetings } from "./meetingsClient";
import { generateTemplateOutput } from "./outputsClient";
import { serviceRequest } from "./serviceRequest";
import { testLogin } from "./signInClient";
import { mapCEndLoginToSession } from "./signInSession";
import { getStoredSession, persistSession } from "./storedSession";
import { userFacingError } from "./userFacingError";

let service: ReferenceService;

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
  authStore.setState({ session: null });
});

function insideShell() {
  const backed = serviceBackedShell({ apiBase: `${service.baseUrl}/` });
  window.kestovaShell = backed.shell;
  return backed.requests;
}

describe("the shell transport", () => {
  it("signs in by test login and lists meetings through the core's proxy", async () => {
    const requests = insideShell();
    const session = persistSession(mapCEndLoginToSession(await testLogin("shell-user"), "kestova"));
    const list = await listMeetings(2, 5, "completed");
    expect(list).toMatchObject({ items: [], page: 2, page_size: 5 });
    expect(requests).toEqual([
      {
        url: `${service.baseUrl}/api/public/auth/test-login`,
        method: "POST",
        headers: { accept: "application/json", "content-type": "application/json" },
        body: JSON.stringify({ username: "shell-user" }),
      },
      {
        url: `${service.baseUrl}/api/v1/meeting-companion/meetings?page=2&page_size=5&status=completed`,
        method: "GET",
        headers: {
          "Content-Type": "application/json",
          Accept: "application/json",
          Authorization: `Bearer ${session.token}`,
        },
      },
    ]);
  });

  it("passes the caller's time-out and upper-cases the method", async () => {
    const requests = insideShell();
    persistSession(mapCEndLoginToSession(await testLogin("timeout-user"), "kestova"));
    await generateTemplateOutput({
      meetingId: "404404",
      templateId: "general",
      templateSource: "builtin",
      note: null,
      language: "en",
    }).catch(() => undefined);
    await serviceRequest({ url: `${service.baseUrl}/api/v1/meeting-companion/templates`, method: "get" });
    expect(requests[1]).toMatchObject({ method: "POST", timeoutSecs: 300 });
    expect(requests[2]).toEqual({
      url: `${service.baseUrl}/api/v1/meeting-companion/templates`,
      method: "GET",
      headers: {},
    });
  });

  it("builds a fetch-style answer carrying the renewed token, which replaces the stored one", async () => {
    insideShell();
    const session = persistSession(mapCEndLoginToSession(await testLogin("shell-renewal"), "kestova"));
    const nearlyExpired = await mintToken(service, "shell-renewal", { issuedAgo: 3600, expiresIn: 30 });
    const response = await serviceRequest({
      url: `${service.baseUrl}/api/v1/meeting-companion/meetings`,
      headers: { Authorization: `Bearer ${nearlyExpired}` },
    });
    expect(response.status).toBe(200);
    expect(response.headers.get("content-type")).toBe("application/json");
    const renewed = response.headers.get("x-new-token");
    expect(renewed).toMatch(/^[\w-]+\.[\w-]+\.[\w-]+$/);
    expect(getStoredSession()).toEqual({ ...session, token: renewed });
  });

  it("keeps a failing status as an answer, not as a failure", async () => {
    insideShell();
    const response = await authRequest(`${service.baseUrl}/api/auth/login`, {
      method: "post",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ username: "nobody", password: "wrong" }),
    });
    expect(response.status).toBe(401);
    expect(await response.json()).toMatchObject({ message: "Invalid username or password." });
  });

  it("rejects with the core's error text, which is shown as the connection notice", async () => {
    insideShell();
    const failure = await authRequest("http://127.0.0.1:9/api/auth/login").catch((e: unknown) => e);
    expect(failure).toBe("KESTOVA_REQUEST_UNREACHABLE");
    expect(userFacingError(failure, "x")).toBe("Your connection seems unstable. Check it and try again.");
  });

  it("gives an answer without content no body", async () => {
    window.kestovaShell = { invoke: async () => ({ status: 204, body: "" }), config: {} } as unknown as KestovaShell;
    const response = await serviceRequest({ url: "http://127.0.0.1:1/x" });
    expect(response.status).toBe(204);
    expect(response.body).toBeNull();
  });
});
