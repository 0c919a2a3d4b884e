import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { authStore } from "./authStore";
import { AuthExpiredError, isAuthExpired } from "./sessionExpiry";
import { readServiceJson } from "./serviceJson";
import { getStoredSession, persistSession } from "./storedSession";
import { setToastSink } from "./toastSink";

let toasts: string[] = [];

function signIn() {
  authStore.getState().publishSession(
    persistSession({
      token: "h.p.s",
      loggedInAt: 1,
      user: { id: "1", email: "a@example.com", displayName: "A", provider: "kestova", avatarInitial: "A" },
    }),
  );
}

// The guard against repeated sign-outs lasts until the next turn of the event loop.
const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  toasts = [];
  setToastSink((message) => toasts.push(message));
  signIn();
});

afterEach(async () => {
  setToastSink(null);
  localStorage.clear();
  authStore.setState({ session: null });
  await nextTurn();
});

const json = (status: number, body: unknown, statusText = "") =>
  new Response(JSON.stringify(body), { status, statusText });

describe("readServiceJson", () => {
  it("returns the parsed result of a success", async () => {
    await expect(readServiceJson(json(200, { items: [1] }))).resolves.toEqual({ items: [1] });
  });

  it.each([
    ["a 403 with any body", new Response("<html>nope</html>", { status: 403, statusText: "Forbidden" }), "Forbidden"],
    ["a 401 with a detail", json(401, { detail: "Signature has expired" }), "Signature has expired"],
    [
      "a 500 saying jwt expired in any letter case",
      json(500, { message: "Upstream: JWT Expired" }),
      "Upstream: JWT Expired",
    ],
    ["a 400 saying not authenticated", json(400, { detail: "Not authenticated" }), "Not authenticated"],
  ])("signs out on %s and raises AuthExpiredError", async (_case, response, text) => {
    const failure = readServiceJson(response);
    await expect(failure).rejects.toThrow(new AuthExpiredError(text));
    await expect(failure).rejects.toMatchObject({ name: "AuthExpiredError" });
    expect(getStoredSession()).toBeNull();
    expect(authStore.getState().session).toBeNull();
    expect(toasts).toEqual(["Your session expired. Please sign in again."]);
  });

  it.each([
    ["the message", json(500, { message: "Database is busy", detail: "d" }), "Database is busy"],
    ["the detail", json(422, { detail: "meeting_id is required" }), "meeting_id is required"],
    ["the code", json(409, { code: "meeting_active" }), "meeting_active"],
    ["the status text of a JSON body without text", json(404, {}, "Not Found"), "Not Found"],
    ["the status text of a page", new Response("<html/>", { status: 502, statusText: "Bad Gateway" }), "Bad Gateway"],
    ["the status of a page without status text", new Response("<html/>", { status: 502 }), "HTTP 502"],
  ])("raises a plain error with %s otherwise and stays signed in", async (_case, response, text) => {
    const error = await readServiceJson(response).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect(error).not.toBeInstanceOf(AuthExpiredError);
    expect((error as Error).message).toBe(text);
    expect(getStoredSession()).not.toBeNull();
    expect(toasts).toEqual([]);
  });

  it("reports a success whose body is not JSON as an invalid response", async () => {
    await expect(readServiceJson(new Response("<html>ok</html>"))).rejects.toThrow(
      "Invalid response from Kestova API (HTTP 200): <html>ok</html>",
    );
  });
});

describe("recognising an expired sign-in in other failures", () => {
  it.each([
    [new AuthExpiredError("Forbidden"), true],
    [new Error("socket said: Token has expired"), true],
    ["invalid JWT", true],
    [new Error("Meeting not found"), false],
    [undefined, false],
  ])("%s → %s", (error, expired) => {
    expect(isAuthExpired(error)).toBe(expired);
  });
});
