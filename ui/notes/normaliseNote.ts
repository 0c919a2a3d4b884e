// Local drafts read back after a restart: nothing can still be recording or generating, so
// such states are settled the way an interrupted program leaves them.
import { settledSession } from "./captureSessions";
import { DEFAULT_TEMPLATE_ID, type Note } from "./noteTypes";

function settleInterrupted(note: Note, now: Date): Note["captureSessions"] {
  return note.captureSessions?.map((session) =>
    session.status === "active" || session.status === "paused"
      ? settledSession(session, { status: "failed", endReason: "interrupted" }, now)
      : session,
  );
}

function restoredStatus(note: Note): Note["status"] {
  if (note.status === "capturing") return "paused";
  if (note.status === "processing") return note.enhancedNote ? "enhanced" : "draft";
  return note.status;
}

/** The note as it may be shown again, or null when it was deleted. */
export function normaliseRestoredNote(note: Note, now: Date = new Date()): Note | null {
  if (note.status === "deleted") return null;
  const sessions = settleInterrupted(note, now);
  return {
    ...note,
    status: restoredStatus(note),
    myNotes: typeof note.myNotes === "string" ? note.myNotes : "",
    transcript: Array.isArray(note.transcript) ? note.transcript : [],
    appliedTemplateId: note.appliedTemplateId || DEFAULT_TEMPLATE_ID,
    ...(sessions ? { captureSessions: sessions } : {}),
  };
}
