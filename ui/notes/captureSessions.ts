// Recording stretches of a note: begun when capture starts, patched while it runs, settled
// when it ends. The capture controller drives them through the notes store.
import { newCaptureSessionId } from "./noteIds";
import type { CaptureSession, CaptureSessionStatus, Note, StretchAudio } from "./noteTypes";

/** Stands for the user and workspace when nobody is signed in. */
export const LOCAL_USER_ID = "local_user";

export interface SessionStart {
  userId: string | null;
  /** The transcription-language setting, when set. */
  language?: string;
  now: Date;
}

export function newCaptureSession(note: Note, start: SessionStart): CaptureSession {
  const at = start.now.toISOString();
  const owner = start.userId || LOCAL_USER_ID;
  return {
    id: newCaptureSessionId(start.now.getTime()),
    noteId: note.id,
    userId: owner,
    workspaceId: owner,
    status: "active",
    startedAt: at,
    lastHeartbeatAt: at,
    captureActiveSeconds: 0,
    ...(note.tandrelMeetingId ? { tandrelMeetingId: note.tandrelMeetingId } : {}),
    metadata: { ...(start.language ? { language: start.language } : {}), audioSources: ["microphone"] },
  };
}

export interface SessionEnd {
  status?: CaptureSessionStatus;
  endReason?: string;
  captureActiveSeconds?: number;
}

export function settledSession(session: CaptureSession, end: SessionEnd, now: Date): CaptureSession {
  return {
    ...session,
    status: end.status ?? "completed",
    ...(end.endReason !== undefined ? { endReason: end.endReason } : {}),
    endedAt: now.toISOString(),
    ...(end.captureActiveSeconds !== undefined ? { captureActiveSeconds: end.captureActiveSeconds } : {}),
  };
}

/** The note with its session list replaced; any change to that list counts as an update. */
export function withSessions(note: Note, sessions: CaptureSession[], now: Date): Note {
  return { ...note, captureSessions: sessions, updatedAt: now.toISOString() };
}

/** The sessions with `stretch` kept with the newest one, the session it was recorded in. */
export function withStretchAudio(sessions: CaptureSession[], stretch: StretchAudio): CaptureSession[] {
  const newest = sessions.at(-1);
  if (!newest) return sessions;
  return [...sessions.slice(0, -1), { ...newest, audioStretches: [...(newest.audioStretches ?? []), stretch] }];
}
