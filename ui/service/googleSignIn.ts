// Signing in with Google: the core opens Google's page in the system browser and holds the
// transaction's secret; this side polls the web service until the person has finished there,
// then lets the core complete the transaction. One attempt runs at a time: a new start or a
// cancel makes the older attempt end as cancelled at its next check.
import { invoke, isInsideDesktopShell } from "../platform/bridge";
import { webApiBase } from "./serviceBases";
import { fetchGoogleDesktopStatus } from "./signInClient";
import { mapCEndLoginToSession, type SignInData } from "./signInSession";
import { persistSession, type StoredSession } from "./storedSession";

export const GOOGLE_DEADLINE_MS = 480_000;
export const FIRST_POLL_DELAY_MS = 800;
export const MAX_POLL_DELAY_MS = 4000;

export interface PollClock {
  now(): number;
  sleep(ms: number): Promise<void>;
}

const realClock: PollClock = {
  now: () => Date.now(),
  sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
};

let currentAttempt = 0;

export const nextPollDelay = (delay: number): number => Math.min(Math.round(delay * 1.4), MAX_POLL_DELAY_MS);

/**
 * A failure this flow detects itself, raised as its sign-in code; the screen shows the code's
 * text (a text such as "Sign-in timed out." would read as a network failure there).
 */
function failure(code: string): Error {
  return new Error(code);
}

async function completeSignIn(): Promise<StoredSession> {
  const data = await invoke<SignInData>("google_oauth_complete");
  const token = data.token === undefined || data.token === null ? "" : String(data.token);
  return persistSession(mapCEndLoginToSession({ ...data, token }, "google"));
}

/** Runs one Google sign-in to its end and stores the session; publishing it is the caller's part. */
export async function runDesktopGoogleOAuth(clock: PollClock = realClock): Promise<StoredSession> {
  if (!isInsideDesktopShell()) throw failure("LOGIN_FAILED");
  const apiBase = webApiBase();
  if (!apiBase) throw failure("LOGIN_UNREACHABLE");
  const attempt = ++currentAttempt;
  const ensureCurrent = () => {
    if (attempt !== currentAttempt) throw failure("LOGIN_CANCELLED");
  };
  const { transactionId } = await invoke<{ transactionId: string }>("google_oauth_begin", { apiBase });
  const deadline = clock.now() + GOOGLE_DEADLINE_MS;
  let delay = FIRST_POLL_DELAY_MS;
  while (clock.now() < deadline) {
    ensureCurrent();
    await clock.sleep(delay);
    ensureCurrent();
    const status = await fetchGoogleDesktopStatus(transactionId).catch(() => {
      throw failure("LOGIN_UNREACHABLE");
    });
    ensureCurrent();
    switch (status.status) {
      case "READY":
        return completeSignIn();
      case "FAILED":
        throw failure(status.errorCode || "LOGIN_FAILED");
      case "EXPIRED":
      case "CONSUMED":
        throw failure(status.errorCode || "LOGIN_TIMEOUT");
      default:
        delay = nextPollDelay(delay);
    }
  }
  throw failure("LOGIN_TIMEOUT");
}

/** The sign-in screen's Google button: the desktop flow, or why it cannot run here. */
export async function loginWithGoogle(): Promise<StoredSession> {
  if (!isInsideDesktopShell()) throw new Error("Google sign-in is only available in the Kestova Penvale desktop app.");
  return runDesktopGoogleOAuth();
}

/** Ends the running attempt (at its next check) and forgets the core's transaction. */
export async function cancelDesktopGoogleOAuth(): Promise<void> {
  currentAttempt += 1;
  if (isInsideDesktopShell()) await invoke("google_oauth_cancel").catch(() => undefined);
}

/** Shows Google's page of the running attempt again. */
export async function reopenDesktopGoogleOAuth(): Promise<void> {
  await invoke("google_oauth_reopen");
}
