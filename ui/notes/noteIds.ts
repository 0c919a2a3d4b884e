// Identifiers made on this device: a prefix per kind, the wall-clock time and random base-36
// characters.

function randomBase36(length: number): string {
  let out = "";
  while (out.length < length) out += Math.floor(Math.random() * 36).toString(36);
  return out;
}

/** "note_" + milliseconds + "_" + 5 random base-36 characters. */
export function newNoteId(nowMs: number = Date.now()): string {
  return `note_${nowMs}_${randomBase36(5)}`;
}

/** "cs_" + milliseconds in base 36 + "_" + 7 random base-36 characters. */
export function newCaptureSessionId(nowMs: number = Date.now()): string {
  return `cs_${nowMs.toString(36)}_${randomBase36(7)}`;
}

/** "user_" + milliseconds + "_" + 5 random base-36 characters: a template made on this device. */
export function newUserTemplateId(nowMs: number = Date.now()): string {
  return `user_${nowMs}_${randomBase36(5)}`;
}

/** "sec_" + milliseconds + "_" + 4 random base-36 characters: a section added to a template. */
export function newTemplateSectionId(nowMs: number = Date.now()): string {
  return `sec_${nowMs}_${randomBase36(4)}`;
}

/** "cal_" + milliseconds + "_" + 5 random base-36 characters: a calendar the user added. */
export function newCalendarId(nowMs: number = Date.now()): string {
  return `cal_${nowMs}_${randomBase36(5)}`;
}
