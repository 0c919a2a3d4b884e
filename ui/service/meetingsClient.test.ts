// The meeting service client in browser mode (the web view's fetch) against the reference service.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startReferenceService, type ReferenceService } from "../test-support/referenceService";
import { forceAnswer, mintToken } from "../test-support/serviceTestHooks";
import { signInForTest } from "../test-support/testSignIn";
import { authStore } from "./authStore";
import { deleteMeeting, listMeetings, sendMeeting, updateMeeting } from "./meetingsClient";
import { AuthExpiredError } from "./sessionExpiry";
import { getStoredSession, persistSession } from "./storedSession";
import { setToastSink } from "./toastSink";

let service: ReferenceService;
let toasts: string[];

beforeAll(async () => {
  service = await startReferenceService({ testHooks: true });
});
afterAll(() => service.stop());

beforeEach(async () => {
  vi.stubEnv("VITE_KESTOVA_API_BASE", service.baseUrl);
  toasts = [];
  setToastSink((message) => toasts.push(message));
  await fetch(`${service.baseUrl}/dev/faults`, { method: "DELETE" });
});

afterEach(async () => {
  vi.unstubAllEnvs();
  setToastSink(null);
  localStorage.clear();
  authStore.setState({ session: null });
  await new Promise((resolve) => setTimeout(resolve, 0));
});

function signOutsDuring(): () => number {
  let count = 0;
  const unsubscribe = authStore.subscribe((state, previous) => {
    if (previous.session && !state.session) count += 1;
  });
  return () => {
    unsubscribe();
    return count;
  };
}

describe("meetings over the web view's fetch", () => {
  it("signs in by test login and lists the user's meetings", async () => {
    await signInForTest("browser-user");
    const list = await listMeetings(1, 20);
    expect(list.items).toEqual([]);
    expect(list.page_size).toBe(20);
  });

  it("takes up a renewed token without changing anything else in the session", async () => {
    const session = await signInForTest("renewal-user");
    const nearlyExpired = await mintToken(service, "renewal-user", { issuedAgo: 3600, expiresIn: 30 });
    const before = persistSession({ ...session, token: nearlyExpired });
    await listMeetings(1, 20);
    const after = getStoredSession();
    expect(after?.token).not.toBe(nearlyExpired);
    expect(after).toEqual({ ...before, token: after?.token });
    expect(authStore.getState().session).toEqual(after);
    await expect(listMeetings(1, 20)).resolves.toMatchObject({ items: [] });
  });

  it("signs out once and shows one notice when ten calls fail at once with 401", async () => {
    await signInForTest("burst-user");
    await forceAnswer(service, { path: "/api/v1/meeting-companion/meetings", status: 401, message: "Unauthorized" });
    const signOuts = signOutsDuring();
    const results = await Promise.allSettled(Array.from({ length: 10 }, () => listMeetings(1, 20)));
    expect(signOuts()).toBe(1);
    expect(toasts).toEqual(["Your session expired. Please sign in again."]);
    for (const result of results) {
      expect(result.status).toBe("rejected");
      expect((result as PromiseRejectedResult).reason).toBeInstanceOf(AuthExpiredError);
    }
    expect(getStoredSession()).toBeNull();
  });

  it("treats a token the service calls expired as an expired sign-in", async () => {
    await signInForTest("expired-user");
    const expired = await mintToken(service, "expired-user", { issuedAgo: 7200, expiresIn: -60 });
    persistSession({ ...getStoredSession()!, token: expired });
    await expect(listMeetings(1, 20)).rejects.toThrow(new AuthExpiredError("jwt expired"));
    expect(authStore.getState().session).toBeNull();
  });

  it.each([
    ["a 500 saying JWT Expired signs out", "Upstream said: JWT Expired", AuthExpiredError, null],
    ["a 500 with another message keeps the session", "Database is busy", Error, "kept"],
  ])("%s", async (_case, message, errorClass, outcome) => {
    await signInForTest("server-error-user");
    await forceAnswer(service, { path: "/api/v1/meeting-companion/meetings", status: 500, message, count: 1 });
    const error = await listMeetings(1, 20).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(errorClass);
    expect((error as Error).message).toBe(message);
    expect(getStoredSession() === null ? null : "kept").toBe(outcome);
  });

  it("reports the service's words for a meeting that does not exist", async () => {
    await signInForTest("missing-meeting-user");
    await expect(deleteMeeting("987654")).rejects.toThrow("Meeting not found");
  });

  it.each([
    [
      "update with an id that is not all digits",
      () => updateMeeting("local-1", { title: "x" }),
      "Invalid meeting id for update: local-1",
    ],
    ["update without title or note", () => updateMeeting("12", {}), "At least one of title or note is required."],
    [
      "delete with an id that is neither digits nor a UUID",
      () => deleteMeeting("note_1"),
      "Invalid meeting id for delete: note_1",
    ],
    ["send with an id that is not all digits", () => sendMeeting("12a"), "Invalid meeting id for send: 12a"],
  ])("refuses to %s before any request", async (_case, call, message) => {
    await expect(call()).rejects.toThrow(message);
  });

  it("refuses meeting calls when no service base is configured", async () => {
    vi.stubEnv("VITE_KESTOVA_API_BASE", "");
    await expect(listMeetings(1, 20)).rejects.toThrow("Kestova Tandrel API base is not configured.");
  });
});
