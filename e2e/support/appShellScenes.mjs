// Shared steps of the app-shell suites: a signed-in state from the reference service's test
// login, seeded local drafts, language choice and screenshots, for any page of the interface.
import { mkdir } from "node:fs/promises";
import { join, resolve } from "node:path";

export const artifactsDir = resolve(import.meta.dirname, "..", "artifacts");

const SESSION_KEY = "kestova-mirelux-auth-v1";
const SETTINGS_KEY = "kestova-penvale-settings-v1";
const DRAFTS_KEY_PREFIX = "kestova-penvale-local-drafts-v1:";
const ONBOARDING_KEY = "kestova-penvale-permissions-onboarding-v2";

/** A stored session made from the reference service's test login, as the sign-in flow would keep it. */
export async function testSession(serviceBaseUrl, username) {
  const response = await fetch(`${serviceBaseUrl}/api/public/auth/test-login`, {
    method: "POST",
    headers: { "content-type": "application/json", accept: "application/json" },
    body: JSON.stringify({ username }),
  });
  const { data } = await response.json();
  const displayName = data.displayName || data.username;
  return {
    token: data.token,
    loggedInAt: Date.now(),
    user: {
      id: String(data.userId),
      email: data.email || `${data.username}@users.kestova-penvale.invalid`,
      displayName,
      provider: "test",
      avatarInitial: displayName.charAt(0).toUpperCase(),
    },
  };
}

/**
 * A local draft of `userId` last updated `daysAgo` calendar days before today, at the start of
 * that day, so that a note the test makes today is always the newer one.
 */
export function draft(userId, title, daysAgo, index) {
  const updated = new Date();
  updated.setHours(0, 0, 0, 0);
  updated.setDate(updated.getDate() - daysAgo);
  const at = updated.toISOString();
  return { id: `note_${updated.getTime()}_seed${index}`, title, createdAt: at, updatedAt: at, status: "draft", myNotes: "", transcript: [], appliedTemplateId: "general", ownerUserId: userId };
}

/** Makes `draft` a note with generated content, as generation leaves it. */
export function withGeneratedContent(note, summary) {
  return { ...note, status: "enhanced", enhancedNote: { summary, keyPoints: [], decisions: [], risks: [], openQuestions: [], actionItems: [] } };
}

/**
 * A finished meeting of `username` on the reference service (started with test hooks) whose
 * notes were generated, so that the meeting list carries its content.
 */
export async function seedGeneratedMeeting(serviceBaseUrl, session, username, title) {
  const seeded = await fetch(`${serviceBaseUrl}/dev/meetings`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ username, title, transcript: [{ track: "mic", text: "Let us agree on the budget.", start_ms: 0, end_ms: 2000 }] }),
  });
  const { meeting_id: meetingId } = await seeded.json();
  const generated = await fetch(`${serviceBaseUrl}/api/v1/meeting-companion/meetings/template/generate`, {
    method: "POST",
    headers: { "content-type": "application/json", authorization: `Bearer ${session.token}` },
    body: JSON.stringify({ meeting_id: meetingId, template_id: "general", template_source: "builtin", note: "", language: "en" }),
  });
  if (!generated.ok) throw new Error(`generating the notes of meeting ${meetingId} failed: ${generated.status}`);
  return meetingId;
}

/**
 * Writes the session, drafts and interface language into local storage and reloads the page.
 * The audio onboarding counts as done unless `onboarded` is false.
 */
export async function loadSignedIn(page, { session, drafts = [], locale = "en", onboarded = true }) {
  await page.evaluate(
    (keys, session, drafts, locale, onboarded) => {
      localStorage.clear();
      if (onboarded) localStorage.setItem(keys.onboarding, "done");
      localStorage.setItem(keys.session, JSON.stringify(session));
      localStorage.setItem(keys.settings, JSON.stringify({ settings: { uiLocale: locale }, settingsSchemaVersion: 8 }));
      if (drafts.length) localStorage.setItem(keys.drafts + session.user.id, JSON.stringify(drafts));
    },
    { session: SESSION_KEY, settings: SETTINGS_KEY, drafts: DRAFTS_KEY_PREFIX, onboarding: ONBOARDING_KEY },
    session,
    drafts,
    locale,
    onboarded,
  );
  await page.reload();
  await page.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
}

/** Forgets every stored value but the interface language and reloads: the sign-in screen. */
export async function loadSignedOut(page, { locale = "en" } = {}) {
  await page.evaluate(
    (key, locale) => {
      localStorage.clear();
      localStorage.setItem(key, JSON.stringify({ settings: { uiLocale: locale }, settingsSchemaVersion: 8 }));
    },
    SETTINGS_KEY,
    locale,
  );
  await page.reload();
  await page.waitForSelector("[data-testid=sign-in-screen]", { timeout: 30000 });
}

/** Switches the stored interface language, reloads and records toasts again. */
export async function reloadInLocale(page, locale) {
  await page.evaluate(
    (key, locale) => {
      const record = JSON.parse(localStorage.getItem(key));
      localStorage.setItem(key, JSON.stringify({ ...record, settings: { ...record.settings, uiLocale: locale } }));
    },
    SETTINGS_KEY,
    locale,
  );
  await page.reload();
  await page.waitForSelector("[data-testid=main-layout]", { timeout: 30000 });
  await recordToasts(page);
}

export async function screenshot(page, name) {
  await mkdir(artifactsDir, { recursive: true });
  await page.screenshot({ path: join(artifactsDir, `${name}.png`) });
}

/** Closes the side menu by a press on the backdrop beside it. */
export async function closeSideMenu(page) {
  await page.click("[data-testid=side-menu-backdrop]", { offset: { x: 380, y: 300 } });
  await page.waitForSelector("[data-testid=side-menu]", { hidden: true });
}

export const texts = (page, selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.textContent.trim()));

/** Records every toast text shown from now on (a later toast may replace one at once) in `window.shownToasts`. */
export async function recordToasts(page) {
  await page.evaluate(() => {
    window.shownToasts = [];
    new MutationObserver(() => {
      const text = document.querySelector("[data-testid=toast]")?.textContent;
      if (text && window.shownToasts.at(-1) !== text) window.shownToasts.push(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}
