// Shared steps of the note-content suites: notes with enhanced content as local drafts, opening
// a note from the side menu, and the checks that hostile content left nothing executable.
import { readFile } from "node:fs/promises";
import { draft } from "./appShellScenes.mjs";

export const hostileCorpus = JSON.parse(
  await readFile(new URL("../../ui/noteContent/hostileContent.fixture.json", import.meta.url), "utf8"),
);

const ENHANCED = { summary: "", keyPoints: [], decisions: [], risks: [], openQuestions: [], actionItems: [] };

/** A draft whose enhanced content is shown read-only: only the output Markdown, no structured note. */
export function readOnlyDraft(userId, title, markdown, index) {
  return { ...draft(userId, title, 0, index), status: "enhanced", templateOutputMarkdown: markdown };
}

/** A draft that opens in the editor: structured content and the output Markdown. */
export function editableDraft(userId, title, markdown, index, summary = markdown) {
  return {
    ...draft(userId, title, 0, index),
    status: "enhanced",
    enhancedNote: { ...ENHANCED, summary, keyPoints: [summary], actionItems: [{ id: "a1", text: summary, owner: "Ann", status: "open" }] },
    templateOutputMarkdown: markdown,
  };
}

/** Opens the note with this id from the side menu's history, shows its enhanced face and waits for its content. */
export async function openFromHistory(page, noteId) {
  if (await page.$("[data-testid=title-home]")) await page.click("[data-testid=title-home]");
  await page.click("[data-testid=open-menu]");
  await page.click(`[data-testid=history-row][data-note-id="${noteId}"] .shell-history-open`);
  await page.waitForSelector(`[data-testid=note-screen][data-note-id="${noteId}"]`);
  if (!(await page.$("[data-testid=enhanced-view]"))) await page.click("[data-testid=enhanced-note-button]");
  return page.waitForSelector("[data-testid=enhanced-read-only], [data-testid=enhanced-editing]");
}

/**
 * What hostile content left in the page: script-bearing elements, event-handler attributes and
 * addresses with a script or data scheme, inside the enhanced content (and no script link in the
 * whole page); and whether the canary was set.
 */
export function leftovers(page) {
  return page.evaluate(() => {
    const screen = document.querySelector("[data-testid=enhanced-read-only], [data-testid=enhanced-editing]");
    const found = [];
    const dangerous = /^(?:javascript|data|vbscript):/i;
    for (const element of screen.querySelectorAll("*")) {
      const tag = element.localName;
      if (["script", "iframe", "object", "embed", "form", "style", "link", "meta", "base", "svg", "math", "template", "img", "input"].includes(tag)) {
        found.push(`<${tag}>`);
      }
      for (const attribute of element.attributes) {
        const name = attribute.name.toLowerCase();
        const value = attribute.value.replace(/[\u0000-\u0020]/g, "");
        if (name.startsWith("on")) found.push(`${tag}[${name}]`);
        if (["href", "src", "action", "formaction", "xlink:href", "srcdoc", "style", "data"].includes(name) && (dangerous.test(value) || name === "srcdoc"))
          found.push(`${tag}[${name}=${attribute.value}]`);
      }
    }
    for (const link of document.querySelectorAll("a[href]")) {
      if (/^javascript:/i.test(link.getAttribute("href").replace(/[\u0000-\u0020]/g, ""))) found.push(`javascript link ${link.outerHTML}`);
    }
    return { found, canary: window.kestovaCanary ?? null };
  });
}
