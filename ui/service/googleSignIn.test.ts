import { afterEach, describe, expect, it } from "vitest";
import type { KestovaShell } from "../platform/bridge";
import {
  cancelDesktopGoogleOAuth,
  GOOGLE_DEADLINE_MS,
  nextPollDelay,
  runDesktopGoogleOAuth,
  type PollClock,
} from "./googleSignIn";
import { signInFailureText } from "./signInFailure";
import { SESSION_STORAGE_KEY } from "./storedSession";

/** The text the sign-in screen shows for how the attempt ended. */
const shownFailure = (attempt: Promise<unknown>) => attempt.then(() => "no failure", signInFailureText);

type StatusAnswer = { status?: string; errorCode?: string } | "unreachable";

/** A shell whose core holds one Google transaction and whose service answers the status polls in turn. */
function googleShell(statuses: StatusAnswer[], { onPoll }: { onPoll?: () => void } = {}) {
  const calls: string[] = [];
  const polls: string[] = [];
  window.kestovaShell = {
    config: { apiBase: "http://127.0.0.1:9" },
    invoke: async (command: string, args?: Record<string, unknown>) => {
      calls.push(command);
      if (command === "google_oauth_begin") return { transactionId: "tx 1", authorizationUrl: "https://g" };
      if (command === "google_oauth_complete") return { token: 42, userId: 7, username: "grace" };
      if (command === "google_oauth_cancel") return null;
      const request = args?.request as { url: string };
      polls.push(request.url);
      onPoll?.();
      const answer = statuses.length > 1 ? statuses.shift()! : statuses[0];
      if (answer === "unreachable") throw "KESTOVA_REQUEST_UNREACHABLE";
      return { status: 200, body: JSON.stringify({ code: 200, data: answer }) };
    },
  } as unknown as KestovaShell;
  return { calls, polls };
}

/** Time that passes only when the flow sleeps; records each delay. */
function fakeClock(): PollClock & { delays: number[] } {
  let now = 0;
  const delays: number[] = [];
  return {
    delays,
    now: () => now,
    sleep: async (ms) => {
      delays.push(ms);
      now += ms;
    },
  };
}

afterEach(() => {
  delete window.kestovaShell;
  localStorage.clear();
});

describe("Google sign-in", () => {
  it("polls the status until READY, completes in the core and stores a google session", async () => {
    const { calls, polls } = googleShell([{ status: "PENDING" }, { status: "WAITING" }, { status: "READY" }]);
    const clock = fakeClock();
    const session = await runDesktopGoogleOAuth(clock);
    expect(calls[0]).toBe("google_oauth_begin");
    expect(calls.at(-1)).toBe("google_oauth_complete");
    expect(polls[0]).toMatch(
      /^http:\/\/127\.0\.0\.1:9\/api\/public\/auth\/google\/desktop\/status\?transactionId=tx(%20|\+)1/,
    );
    expect(clock.delays).toEqual([800, 1120, 1568]);
    expect(session).toMatchObject({ token: "42", user: { id: "7", provider: "google" } });
    expect(JSON.parse(localStorage.getItem(SESSION_STORAGE_KEY)!)).toEqual(session);
  });

  it("waits at most 4 s between polls and gives up after 480 s", async () => {
    googleShell([{ status: "PENDING" }]);
    const clock = fakeClock();
    expect(await shownFailure(runDesktopGoogleOAuth(clock))).toBe("Sign-in timed out. Please try again.");
    expect(clock.delays.slice(0, 7)).toEqual([800, 1120, 1568, 2195, 3073, 4000, 4000]);
    expect(Math.max(...clock.delays)).toBe(4000);
    expect(clock.now()).toBeGreaterThanOrEqual(GOOGLE_DEADLINE_MS);
    expect(clock.now() - clock.delays.at(-1)!).toBeLessThan(GOOGLE_DEADLINE_MS);
    expect(nextPollDelay(3073)).toBe(4000);
  });

  it.each([
    [
      "FAILED with a code",
      { status: "FAILED", errorCode: "ACCOUNT_NEEDS_BINDING" },
      "This account must first sign in the original way and link Google.",
    ],
    ["FAILED without a code", { status: "FAILED" }, "Sign-in failed"],
    ["EXPIRED", { status: "EXPIRED" }, "Sign-in timed out. Please try again."],
    [
      "CONSUMED with a code",
      { status: "CONSUMED", errorCode: "ORG_NOT_ALLOWED" },
      "This organization does not allow this account to sign in.",
    ],
    ["a failed status request", "unreachable" as const, "Could not reach the sign-in service."],
  ])("ends on %s", async (_case, answer, text) => {
    const { calls } = googleShell([answer]);
    expect(await shownFailure(runDesktopGoogleOAuth(fakeClock()))).toBe(text);
    expect(calls).not.toContain("google_oauth_complete");
  });

  it("a cancel while a status request is in flight ends the attempt as cancelled once it returns", async () => {
    const { calls } = googleShell([{ status: "READY" }], { onPoll: () => void cancelDesktopGoogleOAuth() });
    expect(await shownFailure(runDesktopGoogleOAuth(fakeClock()))).toBe("Sign-in was cancelled.");
    expect(calls).toContain("google_oauth_cancel");
    expect(calls).not.toContain("google_oauth_complete");
  });

  it("a new start makes the older attempt end as cancelled", async () => {
    googleShell([{ status: "PENDING" }, { status: "PENDING" }, { status: "READY" }]);
    let release: () => void = () => {};
    const slowClock: PollClock = { now: () => 0, sleep: () => new Promise((resolve) => (release = resolve)) };
    const first = runDesktopGoogleOAuth(slowClock);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const second = runDesktopGoogleOAuth(fakeClock());
    release();
    expect(await shownFailure(first)).toBe("Sign-in was cancelled.");
    await expect(second).resolves.toMatchObject({ user: { provider: "google" } });
  });

  it("fails before starting outside the shell or without a web API base", async () => {
    expect(await shownFailure(runDesktopGoogleOAuth(fakeClock()))).toBe("Sign-in failed");
    window.kestovaShell = { config: { apiBase: "" }, invoke: async () => null } as unknown as KestovaShell;
    expect(await shownFailure(runDesktopGoogleOAuth(fakeClock()))).toBe("Could not reach the sign-in service.");
  });
});
