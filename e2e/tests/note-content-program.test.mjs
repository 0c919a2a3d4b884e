// The enhanced note in the real program, with the reference service behind the core's proxy: a
// finished meeting with generated notes is edited (one save), copied (read back from the X
// clipboard), exported to the XDG download folder and revealed, sent, and deleted; the
// read-only and editing views in both languages.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdir, mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { startReferenceService } from "../../ui/test-support/referenceService.mjs";
import { loadSignedIn, recordToasts, screenshot, seedGeneratedMeeting, testSession } from "../support/appShellScenes.mjs";
import { openFromHistory, readOnlyDraft } from "../support/noteContentScenes.mjs";
import { startProgram, waitFor } from "../support/program.mjs";
import { standInOpener } from "../support/standInOpener.mjs";

const USERNAME = "note-content-program";
const TITLE = "Budget review: Q3/Q4?";
const UPDATE = "POST /api/v1/meeting-companion/meetings/template/output/update";
const OUTPUTS = "/api/v1/meeting-companion/meetings/template/outputs";

const toastShown = (page, message) => page.waitForFunction((want) => window.shownToasts.includes(want), { timeout: 15000 }, message);
const clipboard = (target) => execFileSync("xclip", ["-selection", "clipboard", "-o", "-t", target], { encoding: "utf8" });

describe("note content (program)", () => {
  let service;
  let folder;
  let downloads;
  let opener;
  let program;
  let main;
  let session;
  let meetingId;
  let edited;

  const requests = async () => (await (await fetch(`${service.baseUrl}/dev/stats`)).json()).requests;
  const storedOutput = async () => {
    const response = await fetch(`${service.baseUrl}${OUTPUTS}`, {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${session.token}` },
      body: JSON.stringify({ meeting_id: meetingId, template_id: "general", limit: 5 }),
    });
    return (await response.json()).items.at(-1);
  };

  before(async () => {
    service = await startReferenceService({ testHooks: true });
    folder = await mkdtemp(join(tmpdir(), "kestova-e2e-note-content-"));
    downloads = join(folder, "my-downloads");
    await mkdir(downloads);
    opener = await standInOpener(folder);
    program = await startProgram({
      env: {
        KESTOVA_API_BASE: service.baseUrl,
        XDG_DOWNLOAD_DIR: downloads,
        ...opener.env,
        // No file manager on this bus: revealing a file opens its folder with the system opener.
        DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(folder, "no-bus")}`,
      },
    });
    main = await program.ready("main");
    session = await testSession(service.baseUrl, USERNAME);
    meetingId = await seedGeneratedMeeting(service.baseUrl, session, USERNAME, TITLE);
    await loadSignedIn(main, { session, drafts: [readOnlyDraft(session.user.id, "Read-only notes", "## Summary\n\n- **Owner**: Ann\n- Budget", 1)] });
    await recordToasts(main);
  });
  after(async () => {
    await program?.stop();
    await service?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it("edits the enhanced note and saves it to the template output once", async () => {
    await openFromHistory(main, meetingId);
    await main.waitForSelector("[data-testid=enhanced-editor]");
    await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
    const editor = await main.$("[data-testid=enhanced-editor-surface]");
    // A note may be taller than the window: its end is brought into view, and the press goes to
    // the editor's own space below the last line.
    const press = await editor.evaluate((node) => {
      const lastLine = node.querySelector("[data-testid=enhanced-editor]").lastElementChild;
      lastLine.scrollIntoView({ block: "center" });
      const last = lastLine.getBoundingClientRect();
      const surface = node.getBoundingClientRect();
      return { x: surface.x + surface.width / 2, y: Math.min(last.bottom + 4, surface.bottom - 2) };
    });
    // As on a busy machine, no frame is drawn while the user clicks and types at once.
    await main.evaluate(() => {
      const draw = window.requestAnimationFrame.bind(window);
      const held = [];
      window.requestAnimationFrame = (callback) => held.push(callback);
      window.drawHeldFrames = () => {
        window.requestAnimationFrame = draw;
        for (const callback of held) draw(callback);
      };
    });
    assert.ok(
      await editor.evaluate((node, { x, y }) => node.contains(document.elementFromPoint(x, y)), press),
      "the press lands on the editor",
    );
    await main.mouse.click(press.x, press.y);
    await main.keyboard.press("Enter");
    await main.keyboard.type("Ann sends the plan.");
    await main.evaluate(() => window.drawHeldFrames());
    const saveStatus = () => main.$eval("[data-testid=enhanced-save-status]", (node) => node.dataset.status);
    await waitFor(async () => (await requests())[UPDATE] >= 1 && (await saveStatus()) === "saved", {
      timeoutMs: 15000,
      what: "the edit saved at the service",
    });
    assert.equal((await requests())[UPDATE], 1);
    const output = await storedOutput();
    // The press below the text put the caret at the end: the new line closes the note.
    assert.match(output.markdown, /\n(?:- )?Ann sends the plan\.$/);
    edited = output.markdown;
    assert.equal(await main.$eval("[data-testid=enhanced-save-status]", (node) => node.textContent), "Saved");
  });

  it("copies the note to the clipboard as plain text and rich text", async () => {
    await main.click("[data-testid=note-copy]");
    await toastShown(main, "Note copied to clipboard");
    const expected = `${TITLE}\n\n${edited.replace(/^#{1,6}\s+/gm, "")}`.trim();
    assert.equal(await waitFor(() => clipboard("UTF8_STRING") === expected, { what: "the copied text" }), true);
    assert.match(clipboard("text/html"), /<h1>Budget review: Q3\/Q4\?<\/h1>.*Ann sends the plan\./s);
  });

  it("exports the note as Markdown into the download folder and reveals it", async () => {
    await main.click("[data-testid=note-more]");
    await main.click("[data-testid=note-menu-export-md]");
    await toastShown(main, "Note exported to Downloads");
    assert.deepEqual(await readdir(downloads), ["Budget review- Q3-Q4-.md"]);
    const exported = await readFile(join(downloads, "Budget review- Q3-Q4-.md"), "utf8");
    const begins = edited.startsWith("#") ? edited : `## Enhanced meeting note\n\n${edited}`;
    assert.match(exported, /^# Budget review: Q3\/Q4\?\n\n> \S+\n\n/);
    assert.ok(exported.includes(`\n\n${begins}\n\n## Live transcript\n\n- **[0:00]`), exported);
    assert.match(exported, /Let us agree on the budget\.\n$/);
    const opened = await waitFor(async () => (await opener.opened()).find((address) => address.includes("my-downloads")), { what: "the revealed folder" });
    assert.match(opened, /my-downloads\/?$/);
  });

  it("shows the read-only and editing views in both languages", async () => {
    for (const [locale, saved, markdown, entry] of [
      ["zh", "已保存", "## 摘要\n\n- **负责人**：Ann\n- 预算", "<li><strong>负责人</strong>：Ann</li>"],
      ["en", "Saved", "## Summary\n\n- **Owner**: Ann\n- Budget", "<li><strong>Owner</strong>: Ann</li>"],
    ]) {
      const readOnly = readOnlyDraft(session.user.id, `Read-only ${locale}`, markdown, 1);
      await loadSignedIn(main, { session, locale, drafts: [readOnly] });
      await openFromHistory(main, meetingId);
      await main.waitForSelector("[data-testid=enhanced-editor]");
      assert.equal(await main.$eval("[data-testid=enhanced-save-status]", (node) => node.textContent), saved);
      await screenshot(main, `note-content-program-${locale}-editing`);
      await openFromHistory(main, readOnly.id);
      assert.ok((await main.$eval("[data-testid=enhanced-read-only]", (node) => node.innerHTML)).includes(entry));
      await screenshot(main, `note-content-program-${locale}-read-only`);
    }
    await recordToasts(main);
  });

  it("sends the note to Kestova after confirmation", async () => {
    await openFromHistory(main, meetingId);
    await main.click("[data-testid=note-send]");
    await main.click("[data-testid=confirm-dialog] [data-testid=confirm-accept]");
    await main.waitForSelector("[data-testid=sent-page]");
    assert.equal((await requests())["POST /api/v1/meeting-companion/meetings/send"], 1);
    await main.click("[data-testid=sent-back-to-note]");
    await main.waitForSelector(`[data-testid=note-screen][data-note-id="${meetingId}"]`);
  });

  it("deletes the note from the more menu only after confirmation", async () => {
    await main.click("[data-testid=note-more]");
    await main.click("[data-testid=note-menu-trash]");
    await main.click("[data-testid=confirm-dialog] [data-testid=confirm-cancel]");
    assert.ok(await main.$(`[data-testid=note-screen][data-note-id="${meetingId}"]`));
    await main.click("[data-testid=note-more]");
    await main.click("[data-testid=note-menu-trash]");
    assert.equal(await main.$eval("[data-testid=confirm-dialog] p", (node) => node.textContent), `"${TITLE}" will be deleted.`);
    await main.click("[data-testid=confirm-dialog] [data-testid=confirm-accept]");
    await toastShown(main, "Note deleted");
    await main.waitForSelector("[data-testid=home-screen]");
    assert.equal((await requests())["POST /api/v1/meeting-companion/meetings/delete"], 1);
  });
});
