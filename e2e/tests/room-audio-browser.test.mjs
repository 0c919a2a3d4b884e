// Audio onboarding and the audio banner in browser mode (Debian's chromium with fake media
// devices that either answer or refuse): texts in both languages, axe findings, screenshots.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { startBrowserApp } from "../support/browser.mjs";
import { fakeMediaArgs } from "../support/fakeMedia.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { draft, loadSignedIn, recordToasts, screenshot, testSession, texts } from "../support/appShellScenes.mjs";
import { waitFor } from "../support/program.mjs";

const NOTE_TITLE = "Room check";
let folder;
let tone;
let service;

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "kestova-room-audio-"));
  tone = join(folder, "tone.wav");
  execFileSync("sox", ["-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "10", "sine", "440", "vol", "0.5"]);
  service = await startReferenceService({ testHooks: true });
});

after(async () => {
  await service?.stop();
  await rm(folder, { recursive: true, force: true });
});

const fakeMedia = (answer) => fakeMediaArgs(tone, answer);

const text = (page, selector) => page.$eval(selector, (node) => node.textContent.trim());

// Browser mode has no service address, so the meeting list's failure toast comes and goes.
const MEETING_LIST_FAILURES = ["Failed to load meetings", "加载会议失败"];

async function audioToasts(page) {
  const shown = await page.evaluate(() => window.shownToasts);
  return shown.filter((toast) => !MEETING_LIST_FAILURES.includes(toast));
}

function shownToasts(page, count) {
  return waitFor(async () => {
    const shown = await audioToasts(page);
    return shown.length >= count && shown;
  }, { timeoutMs: 10000, what: `${count} toast(s)` });
}

async function signInFresh(page, session, locale = "en") {
  await loadSignedIn(page, { session, drafts: [draft(session.user.id, NOTE_TITLE, 0, 1)], locale, onboarded: false });
  await recordToasts(page);
  await page.waitForSelector("[data-testid=onboarding-dialog]");
}

describe("audio onboarding with a microphone and a screen share that answer", () => {
  let app;
  let page;
  let session;
  before(async () => {
    app = await startBrowserApp({ args: fakeMedia("allow") });
    page = await app.open();
    session = await testSession(service.baseUrl, "room-audio-allow");
  });
  after(async () => {
    await app?.stop();
  });

  it("shows the dialog after the first sign-in and finishes with both granted", async () => {
    await signInFresh(page, session);
    assert.equal(await text(page, "[data-testid=onboarding-dialog] h2"), "Enable audio capture");
    assert.deepEqual(await texts(page, "[data-testid=onboarding-dialog] p"), [
      "To create transcripts, Kestova Penvale needs access to your microphone and computer audio.",
      "You are always in control. Penvale does not capture anything until you start a note capture, and you can pause or stop at any time.",
    ]);
    assert.deepEqual(await texts(page, "[data-testid=onboarding-dialog] .ui-modal-footer button"), ["Continue", "Not now"]);
    assert.deepEqual(await seriousAccessibilityFindings(page), []);
    await screenshot(page, "room-audio-onboarding-en");

    await page.click("[data-testid=onboarding-continue]");
    await page.waitForSelector("[data-testid=onboarding-dialog][data-step=system-audio]");
    assert.equal(await text(page, "[data-testid=onboarding-dialog] h2"), "Share computer audio");
    assert.equal(await text(page, "[data-testid=onboarding-continue]"), "Share audio");
    assert.deepEqual(await seriousAccessibilityFindings(page), []);
    await page.click("[data-testid=onboarding-continue]");
    await page.waitForSelector("[data-testid=onboarding-dialog]", { hidden: true });
    assert.deepEqual(await shownToasts(page, 1), ["You're all set — audio access is enabled."]);

    await page.reload();
    await page.waitForSelector("[data-testid=main-layout]");
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await page.$("[data-testid=onboarding-dialog]"), null, "the dialog does not return");
  });

  it("is shown in Chinese and put aside by Escape without a toast", async () => {
    await signInFresh(page, session, "zh");
    assert.equal(await text(page, "[data-testid=onboarding-continue]"), "继续");
    assert.deepEqual(await seriousAccessibilityFindings(page), []);
    await screenshot(page, "room-audio-onboarding-zh");
    await page.keyboard.press("Escape");
    await page.waitForSelector("[data-testid=onboarding-dialog]", { hidden: true });
    assert.deepEqual(await audioToasts(page), []);
    assert.equal(await page.evaluate(() => localStorage.getItem("kestova-penvale-permissions-onboarding-v2")), "done");
  });
});

describe("audio onboarding and the audio banner with a refused microphone", () => {
  let app;
  let page;
  let session;
  before(async () => {
    app = await startBrowserApp({ args: fakeMedia("deny") });
    page = await app.open();
    session = await testSession(service.baseUrl, "room-audio-deny");
  });
  after(async () => {
    await app?.stop();
  });

  it("finishes the onboarding as incomplete", async () => {
    await signInFresh(page, session);
    await page.click("[data-testid=onboarding-continue]");
    await page.waitForSelector("[data-testid=onboarding-dialog]", { hidden: true });
    assert.deepEqual(await shownToasts(page, 1), [
      "Some permissions weren't granted. You can enable them anytime in Settings → Permissions.",
    ]);
  });

  for (const locale of ["en", "zh"]) {
    it(`shows the blocked microphone in the banner of the note (${locale})`, async () => {
      await loadSignedIn(page, { session, drafts: [draft(session.user.id, NOTE_TITLE, 0, 1)], locale });
      await recordToasts(page);
      const row = await page.waitForSelector(`xpath///div[@data-testid="continue-row"][.//span[text()="${NOTE_TITLE}"]]`);
      await (await row.$(".shell-continue-open")).click();
      await page.waitForSelector("[data-testid=transcript-bar]");
      assert.equal(await page.$("[data-testid=device-picker-input]"), null, "no device pickers outside the desktop shell");
      // The microphone of the note's recording is refused mid-capture.
      const noteId = await page.$eval("[data-testid=note-screen]", (node) => node.dataset.noteId);
      await page.evaluate((noteId) => {
        const store = window.kestovaCapture.store;
        const health = store.getState().audioHealth;
        store.setState({
          status: "capturing",
          activeNoteId: noteId,
          audioHealth: { ...health, microphone: { ...health.microphone, state: "blocked", reason: "permission-denied" } },
        });
      }, noteId);
      await page.waitForSelector("[data-testid=audio-banner]");
      const expected = {
        en: ["Capture microphone is unavailable. This part of the recording may be missing.", "Retry audio", "Check permissions"],
        zh: ["采集麦克风不可用，这部分录音可能会缺失。", "重试音频", "检查权限"],
      }[locale];
      const shown = await page.$eval("[data-testid=audio-banner-line]", (line) =>
        [...line.children].map((node) => node.textContent.trim()),
      );
      assert.deepEqual(shown, expected);
      assert.deepEqual(await seriousAccessibilityFindings(page), []);
      await screenshot(page, `room-audio-banner-${locale}`);
      const endCapture = () => page.evaluate(() => window.kestovaCapture.store.setState({ status: "idle", activeNoteId: null }));
      if (locale !== "en") {
        await endCapture();
        return;
      }

      await page.click("[data-testid=audio-banner-retry]");
      assert.deepEqual(await shownToasts(page, 1), ["Audio is still blocked. Check permissions, then try again."]);
      await page.click("[data-testid=audio-banner-permissions]");
      assert.deepEqual(await shownToasts(page, 2), [
        "Audio is still blocked. Check permissions, then try again.",
        "Could not open audio settings.",
      ]);
      await endCapture();
      await page.waitForSelector("[data-testid=audio-banner]", { hidden: true });
    });
  }
});
