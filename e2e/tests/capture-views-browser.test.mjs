// The capture views in browser mode, over a seeded recording state: the collapsed bar with its
// waveform, the transcript panel with both speakers, its problems, the live pill and the
// recording float, in English and Chinese, with screenshots and accessibility checks.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { seriousAccessibilityFindings } from "../support/axe.mjs";
import { join } from "node:path";
import { artifactsDir, draft, loadSignedIn, screenshot, testSession, texts } from "../support/appShellScenes.mjs";
import { startBrowserApp } from "../support/browser.mjs";

const LINES = [
  { text: "Good morning everyone, let us start with the budget.", source: "microphone", speaker: "You", isFinal: true },
  { text: "The BUDGET numbers look fine to us.", source: "system", speaker: "Others", isFinal: true },
  { text: "预算下周再确认。", source: "system", speaker: "Others", isFinal: true },
  { text: "Then we move on to the launch date and", source: "microphone", speaker: "You", isFinal: false },
];

function recordedDraft(userId, title, index) {
  const note = draft(userId, title, 0, index);
  const transcript = LINES.map((line, at) => ({ id: `seg_${index}_${at}`, startTime: at * 4, recordedAt: note.createdAt, ...line }));
  return { ...note, transcript };
}

const seedCapture = (page, state) => page.evaluate((state) => window.kestovaCapture.store.setState(state), state);
const waveHeights = (page, scope) =>
  page.$$eval(`${scope} [data-testid=wave-bar]`, (bars) => bars.map((bar) => bar.getBoundingClientRect().height));
const assertCloseList = (actual, expected) => expected.forEach((value, index) => assert.ok(Math.abs(actual[index] - value) < 1e-3, `${actual} ≈ ${expected}`));

async function assertAccessible(page, what) {
  assert.deepEqual(await seriousAccessibilityFindings(page), [], `${what}: no serious or critical axe finding`);
}

describe("capture views (browser)", () => {
  let service;
  let app;
  let main;
  let session;
  let noteId;

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    app = await startBrowserApp();
    main = await app.open();
    session = await testSession(service.baseUrl, "capture-views");
  });
  after(async () => {
    await app?.stop();
    await service?.stop();
  });

  for (const locale of ["en", "zh"]) {
    describe(locale, () => {
      before(async () => {
        const note = recordedDraft(session.user.id, "Design review", 1);
        noteId = note.id;
        await loadSignedIn(main, { session, drafts: [note], locale });
        await main.waitForFunction(() => window.kestovaCapture?.store);
        await main.click(`[data-testid=continue-row][data-note-id="${noteId}"] .shell-continue-open`);
        await main.waitForSelector("[data-testid=transcript-bar]");
        await seedCapture(main, {
          status: "capturing",
          activeNoteId: noteId,
          micLevel: 0.2,
          systemLevel: 1,
          systemAudioActive: true,
          transcriptStatus: null,
          captureError: null,
        });
      });

      it("shows the collapsed bar with a waveform that follows the louder level and the disabled ask field", async () => {
        assertCloseList(await waveHeights(main, "[data-testid=transcript-bar]"), [10.8, 16.2, 12.15]);
        await seedCapture(main, { micLevel: 0.5, systemLevel: 0 });
        assertCloseList(await waveHeights(main, "[data-testid=transcript-bar]"), [9.4, 14.1, 10.575]);
        assert.equal(await main.$eval("[data-testid=ask-anything]", (input) => input.disabled), true);
        assert.equal(
          await main.$eval("[data-testid=record-control-primary]", (button) => button.textContent),
          locale === "en" ? "Pause recording" : "暂停录音",
        );
        await screenshot(main, `capture-bar-${locale}`);
        await assertAccessible(main, "collapsed bar");
      });

      it("opens the panel with both speakers' bubbles, the unfinished line in italics, and searches in any case", async () => {
        await main.click("[data-testid=record-control-wave]");
        await main.waitForSelector("[data-testid=transcript-panel] [data-testid=transcript-line]");
        const bubbles = await main.$$eval("[data-testid=transcript-line]", (nodes) =>
          nodes.map((node) => ({ self: node.dataset.self, background: getComputedStyle(node).backgroundColor, style: getComputedStyle(node).fontStyle })),
        );
        assert.deepEqual(bubbles.map((bubble) => bubble.self), ["true", "false", "false", "true"]);
        assert.notEqual(bubbles[0].background, bubbles[1].background, "the user's and the others' lines differ in colour");
        assert.deepEqual(bubbles.map((bubble) => bubble.style), ["normal", "normal", "normal", "italic"]);
        await screenshot(main, `capture-panel-${locale}`);
        await assertAccessible(main, "transcript panel");

        await main.type("[data-testid=transcript-search]", "budget");
        await main.waitForFunction(() => document.querySelectorAll("[data-testid=transcript-line]").length === 2);
        assert.deepEqual(await texts(main, "[data-testid=transcript-line] p"), [LINES[0].text, LINES[1].text]);
        await main.click("[data-testid=transcript-search]", { clickCount: 3 });
        await main.keyboard.press("Backspace");
        await main.waitForFunction(() => document.querySelectorAll("[data-testid=transcript-line]").length === 4);
      });

      it("shows the connection banner, the audio-problem card and the error tooltip while live", async () => {
        await seedCapture(main, {
          transcriptStatus: locale === "en" ? "Reconnecting to Kestova Tandrel (attempt 2)…" : "正在重连转写服务（第 2 次）…",
          systemAudioActive: false,
          audioHealth: {
            microphone: { ...(await main.evaluate(() => window.kestovaCapture.store.getState().audioHealth.microphone)), state: "recovering" },
            system: { ...(await main.evaluate(() => window.kestovaCapture.store.getState().audioHealth.system)), state: "running" },
          },
        });
        await main.waitForSelector("[data-testid=transcript-connection]");
        await main.waitForSelector("[data-testid=audio-problem-card] [data-testid=audio-banner-line]");
        await main.focus("[data-testid=transcript-problem]");
        assert.equal(
          await main.$eval("[data-testid=transcript-problem-tooltip]", (node) => getComputedStyle(node).display),
          "block",
        );
        await screenshot(main, `capture-panel-problems-${locale}`);
        await assertAccessible(main, "panel with problems");
      });

      it("keeps the dragged panel between 200 px and 88 % of the window less 12 px", async () => {
        const handle = await main.$("[data-testid=transcript-resize]");
        const drag = async (toY) => {
          const current = await handle.boundingBox();
          await main.mouse.move(current.x + current.width / 2, current.y + current.height / 2);
          await main.mouse.down();
          await main.mouse.move(current.x + current.width / 2, toY, { steps: 4 });
          await main.mouse.up();
          return main.$eval("[data-testid=transcript-panel]", (panel) => panel.getBoundingClientRect().height);
        };
        assert.equal(await drag(0), Math.round(647 * 0.88 - 12));
        assert.equal(await drag(640), 200);
        await seedCapture(main, { transcriptStatus: null, audioHealth: await main.evaluate(() => {
          const health = window.kestovaCapture.store.getState().audioHealth;
          return { microphone: { ...health.microphone, state: "running" }, system: health.system };
        }) });
      });

      it("shows the live pill on the home screen, which opens the recording note", async () => {
        await main.click("[data-testid=transcript-minimize]");
        await main.click("[data-testid=title-home]");
        await main.waitForSelector("[data-testid=live-pill]");
        assert.equal(await main.$eval("[data-testid=live-pill-open]", (node) => node.textContent), "Design review");
        await screenshot(main, `capture-live-pill-${locale}`);
        await assertAccessible(main, "live pill");
        await main.click("[data-testid=live-pill-open]");
        await main.waitForSelector(`[data-testid=note-screen][data-note-id="${noteId}"]`);
        assert.equal(await main.$("[data-testid=live-pill]"), null, "no pill over the recording note itself");
      });

      it("shows the float pill on a transparent page, named for restoring the window", async () => {
        const float = await app.open("?window=recording-float", { width: 60, height: 36 });
        await float.waitForSelector("[data-testid=recording-float]");
        const look = await float.evaluate(() => ({
          page: [document.documentElement, document.body, document.getElementById("root")].map((node) => getComputedStyle(node).backgroundColor),
          overflow: getComputedStyle(document.body).overflow,
          label: document.querySelector("[data-testid=recording-float]").getAttribute("aria-label"),
          bars: [...document.querySelectorAll("[data-testid=float-bar]")].map((bar) => bar.getBoundingClientRect().height),
          colour: getComputedStyle(document.querySelector("[data-testid=float-bar]")).backgroundColor,
        }));
        assert.deepEqual(look.page, ["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"]);
        assert.equal(look.overflow, "hidden");
        assert.equal(look.label, locale === "en" ? "Restore window" : "恢复窗口");
        const energy = 0.4 + 0.35 * 0.6;
        // drawn at the level's height, up to a quarter taller in their pulse
        [3, 6, 3].forEach((base, index) => {
          const height = base * (0.7 + energy * 0.35);
          assert.ok(look.bars[index] >= height - 1e-3 && look.bars[index] <= height * 1.25 + 1e-3, `${look.bars} from ${height}`);
        });
        assert.equal(look.colour, "rgb(114, 182, 124)");
        await float.screenshot({ path: join(artifactsDir, `capture-float-${locale}.png`), omitBackground: true });
        await assertAccessible(float, "float");
        await float.close();
      });
    });
  }
});
