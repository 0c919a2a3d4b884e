// The user's own templates in the web view's local storage, newest first. Unreadable content
// reads as an empty list; empty entries and entries that are no template record are dropped.
// Write failures are the caller's.
import { isPlainObject } from "../notes/plainObject";
import type { NoteTemplate } from "./templateTypes";

export const USER_TEMPLATES_KEY = "kestova-note-templates-v1";

function asTemplate(entry: unknown): NoteTemplate | null {
  if (!isPlainObject(entry) || typeof entry.id !== "string") return null;
  const template = entry as unknown as NoteTemplate;
  return Array.isArray(template.sections) ? template : { ...template, sections: [] };
}

export function readUserTemplates(): NoteTemplate[] {
  let value: unknown;
  try {
    const text = window.localStorage.getItem(USER_TEMPLATES_KEY);
    value = text === null ? [] : JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.map(asTemplate).filter((template): template is NoteTemplate => template !== null);
}

export function writeUserTemplates(templates: NoteTemplate[]): void {
  window.localStorage.setItem(USER_TEMPLATES_KEY, JSON.stringify(templates));
}
