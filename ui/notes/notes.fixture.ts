// Small builders for note tests.
import { authStore } from "../service/authStore";
import type { StoredSession } from "../service/storedSession";
import type { Note, TranscriptSegment } from "./noteTypes";

export function note(fields: Partial<Note> & Pick<Note, "id">): Note {
  return {
    title: "New note",
    createdAt: "2025-03-01T09:00:00.000Z",
    updatedAt: "2025-03-01T09:00:00.000Z",
    status: "draft",
    myNotes: "",
    transcript: [],
    appliedTemplateId: "general",
    ...fields,
  };
}

let lineCount = 0;
export function line(text: string, fields: Partial<TranscriptSegment> = {}): TranscriptSegment {
  lineCount += 1;
  return {
    id: `seg_${lineCount}`,
    startTime: lineCount,
    recordedAt: "2025-03-01T09:00:00.000Z",
    source: "microphone",
    speaker: "You",
    text,
    isFinal: true,
    ...fields,
  };
}

/** Publishes a session for `userId` without touching storage. */
export function publishUser(userId: string, token = "header.payload.signature"): StoredSession {
  const session: StoredSession = {
    token,
    loggedInAt: 1,
    user: {
      id: userId,
      email: `${userId}@example.com`,
      displayName: `User ${userId}`,
      provider: "kestova",
      avatarInitial: "U",
    },
  };
  authStore.getState().publishSession(session);
  return session;
}
