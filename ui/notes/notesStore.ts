// The notes of this window: the list, the active note and the user's settings. Each change
// replaces the state (subscribers hear of it at once) and is written to local storage, a
// transcript's change within DRAFT_WRITE_DELAY_MS together with the others; title and note text
// of service meetings also go to the service through the update queue.
import { createStore } from "zustand/vanilla";
import { updateMeeting } from "../service/meetingsClient";
import type { MeetingUpdateResult } from "../service/meetingServiceTypes";
import { meetingServiceBase } from "../service/serviceBases";
import { upsertTranscriptSegment } from "../transcription/upsertTranscriptSegment";
import { newCaptureSession, settledSession, withSessions, withStretchAudio, type SessionEnd } from "./captureSessions";
import { withEnhancementSource } from "./enhancementSource";
import { loadSettings } from "./loadSettings";
import { isLocalDraft, meetingIdOf } from "./meetingIdentity";
import type { CloudMeeting } from "./meetingToNote";
import { newNoteId } from "./noteIds";
import { newestFirst } from "./noteOrder";
import { mergeSettings, SETTINGS_SCHEMA_VERSION, type NoteSettings } from "./noteSettings";
import { readLocalDrafts, writeLocalDrafts, writeSettingsRecord } from "./notesStorage";
import {
  DEFAULT_NOTE_TITLE,
  DEFAULT_TEMPLATE_ID,
  type CaptureSession,
  type StretchAudio,
  type Note,
  type NoteParticipant,
  type NoteStatus,
  type TranscriptSegment,
} from "./noteTypes";
import { normaliseRestoredNote } from "./normaliseNote";
import { reconcileWithCloudMeetings, retainNotesForOwner } from "./reconcile";
import { signedInUserId } from "./signedInUser";
import { createDeferredWrite } from "./deferredWrite";
import { createMeetingUpdateQueue, type MeetingUpdateQueue } from "./updateQueue";

export interface NewNoteOptions {
  title?: string;
  meetingDate?: string;
  participants?: NoteParticipant[];
}

export interface CalendarEvent {
  title: string;
  /** ISO-8601 start time. */
  start: string;
  participants?: NoteParticipant[];
}

export interface NotesState {
  notes: Note[];
  activeNoteId: string | null;
  settings: NoteSettings;
  hydrated: boolean;
  /** The user whose local drafts have been restored into this list. */
  localDraftsOwnerId: string | null;

  hydrate(): Promise<void>;
  persist(): void;
  /** Writes the drafts now if a transcript change is waiting to be written. */
  flushPendingWrites(): void;
  updateSettings(change: Partial<NoteSettings>): void;
  restoreLocalDrafts(userId: string): void;
  createNote(options?: NewNoteOptions): string;
  openNote(id: string): void;
  upsertNote(note: Note): void;
  updateNote(id: string, patch: Partial<Note>): void;
  setNoteStatus(id: string, status: NoteStatus): void;
  deleteNote(id: string): void;
  appendTranscript(id: string, segment: TranscriptSegment): void;
  /** `settledThroughId`: the last line recorded before the segment's stretch, which it never joins. */
  upsertTranscriptSegment(id: string, segment: TranscriptSegment, settledThroughId?: string): void;
  getActiveNote(): Note | null;
  getRecentNotes(): Note[];
  openNoteFromCalendar(event: CalendarEvent): string;
  reconcileWithCloudMeetings(cloud: CloudMeeting[], userId: string, keepId: string | null): void;
  retainNotesForOwner(userId: string, keepId: string | null): void;
  /** Sends the note's queued title and text now; null when the note has no service meeting. */
  flushNoteUpdate(id: string): Promise<MeetingUpdateResult | null>;

  beginCaptureSession(noteId: string): CaptureSession | null;
  patchCaptureSession(noteId: string, sessionId: string, patch: Partial<CaptureSession>): void;
  settleCaptureSession(noteId: string, sessionId: string, end?: SessionEnd): void;
  /** Keeps where a stretch saved on this device lies in its audio files, with the note's newest session. */
  addStretchAudio(noteId: string, stretch: StretchAudio): void;
}

export interface NotesStoreOptions {
  updateQueue?: MeetingUpdateQueue;
}

/** Fields whose change counts as an edit of the note. */
const CONTENT_FIELDS = [
  "title",
  "myNotes",
  "enhancedNote",
  "transcript",
  "templateOutputMarkdown",
  "templateOutputs",
] as const;

function ignoringFailure(write: () => void): void {
  try {
    write();
  } catch {
    // Storage full or unavailable: the state in memory stays as it is.
  }
}

export function createNotesStore(options: NotesStoreOptions = {}) {
  const queue = options.updateQueue ?? createMeetingUpdateQueue(updateMeeting);

  return createStore<NotesState>()((set, get) => {
    const find = (id: string) => get().notes.find((note) => note.id === id);

    const writeDrafts = () => {
      const { notes, localDraftsOwnerId } = get();
      const userId = signedInUserId();
      if (!userId || localDraftsOwnerId !== userId) return;
      const drafts = notes.filter((note) => isLocalDraft(note) && (!note.ownerUserId || note.ownerUserId === userId));
      ignoringFailure(() => writeLocalDrafts(userId, drafts));
    };
    const draftWrite = createDeferredWrite(writeDrafts);

    /**
     * Replaces one note and persists, a transcript's change a little later; nothing happens when
     * the note is not there.
     */
    const replaceNote = (id: string, change: (note: Note) => Note, transcriptOnly = false) => {
      const note = find(id);
      if (!note) return;
      const next = change(note);
      set({ notes: get().notes.map((candidate) => (candidate === note ? next : candidate)) });
      if (transcriptOnly) draftWrite.soon();
      else get().persist();
    };

    const changeSessions = (noteId: string, change: (sessions: CaptureSession[]) => CaptureSession[]) =>
      replaceNote(noteId, (note) => withSessions(note, change(note.captureSessions ?? []), new Date()));

    const queueForService = (note: Note, patch: Partial<Note>) => {
      if (patch.title === undefined && patch.myNotes === undefined) return;
      const meetingId = meetingIdOf(note);
      if (!meetingId || !meetingServiceBase()) return;
      queue.enqueue(meetingId, {
        ...(patch.title !== undefined ? { title: patch.title } : {}),
        ...(patch.myNotes !== undefined ? { note: patch.myNotes } : {}),
      });
    };

    return {
      notes: [],
      activeNoteId: null,
      settings: mergeSettings(undefined),
      hydrated: false,
      localDraftsOwnerId: null,

      async hydrate() {
        const settings = await loadSettings();
        set({ settings, notes: [], activeNoteId: null, hydrated: true });
      },

      persist() {
        ignoringFailure(() => writeSettingsRecord(get().settings, SETTINGS_SCHEMA_VERSION));
        draftWrite.now();
      },

      flushPendingWrites() {
        draftWrite.flush();
      },

      updateSettings(change) {
        set({ settings: mergeSettings(get().settings, change) });
        get().persist();
      },

      restoreLocalDrafts(userId) {
        if (get().localDraftsOwnerId === userId) return;
        const known = new Set(get().notes.map((note) => note.id));
        const restored = readLocalDrafts(userId)
          .map((draft) => normaliseRestoredNote(draft))
          .filter((note): note is Note => note !== null && !known.has(note.id))
          .map((note) => ({ ...note, ownerUserId: userId }));
        set({ notes: [...get().notes, ...restored], localDraftsOwnerId: userId });
        get().persist();
      },

      createNote(noteOptions = {}) {
        const now = new Date().toISOString();
        const owner = signedInUserId();
        const note: Note = {
          id: newNoteId(),
          title: noteOptions.title?.trim() ? noteOptions.title : DEFAULT_NOTE_TITLE,
          createdAt: now,
          updatedAt: now,
          ...(noteOptions.meetingDate !== undefined ? { meetingDate: noteOptions.meetingDate } : {}),
          ...(noteOptions.participants !== undefined ? { participants: noteOptions.participants } : {}),
          status: "draft",
          myNotes: "",
          transcript: [],
          appliedTemplateId: DEFAULT_TEMPLATE_ID,
          ...(owner ? { ownerUserId: owner } : {}),
        };
        set({ notes: [note, ...get().notes], activeNoteId: note.id });
        get().persist();
        return note.id;
      },

      openNote(id) {
        set({ activeNoteId: id });
      },

      upsertNote(incoming) {
        const owner = incoming.ownerUserId ?? signedInUserId();
        const owned = owner ? { ...incoming, ownerUserId: owner } : incoming;
        const existing = find(incoming.id);
        if (!existing) {
          set({ notes: [withEnhancementSource(owned), ...get().notes] });
          get().persist();
          return;
        }
        const carried =
          owned.enhancementSource || !existing.enhancementSource
            ? owned
            : { ...owned, enhancementSource: existing.enhancementSource };
        replaceNote(existing.id, () => withEnhancementSource(carried));
      },

      updateNote(id, patch) {
        const transcriptOnly = Object.keys(patch).every((field) => field === "transcript" || field === "updatedAt");
        replaceNote(
          id,
          (note) => {
            const edited = CONTENT_FIELDS.some((field) => Object.hasOwn(patch, field));
            const updatedAt = patch.updatedAt ?? (edited ? new Date().toISOString() : note.updatedAt);
            const next = { ...note, ...patch, updatedAt };
            queueForService(next, patch);
            return next;
          },
          transcriptOnly,
        );
      },

      setNoteStatus(id, status) {
        get().updateNote(id, { status });
      },

      deleteNote(id) {
        const note = find(id);
        if (!note) return;
        const meetingId = meetingIdOf(note);
        const isGone = (candidate: Note) =>
          candidate.id === id ||
          (meetingId !== null && (candidate.id === meetingId || candidate.tandrelMeetingId === meetingId));
        const now = new Date().toISOString();
        const notes = get().notes.map((candidate) =>
          isGone(candidate) ? { ...candidate, status: "deleted" as const, updatedAt: now } : candidate,
        );
        const active = get().activeNoteId;
        const activeGone = active !== null && notes.some((candidate) => candidate.id === active && isGone(candidate));
        set({ notes, activeNoteId: activeGone ? null : active });
        get().persist();
      },

      appendTranscript(id, segment) {
        const note = find(id);
        if (note) get().updateNote(id, { transcript: [...note.transcript, segment] });
      },

      upsertTranscriptSegment(id, segment, settledThroughId) {
        const note = find(id);
        if (!note) return;
        const transcript = upsertTranscriptSegment(note.transcript, segment, settledThroughId);
        if (transcript !== note.transcript) get().updateNote(id, { transcript });
      },

      getActiveNote() {
        const { activeNoteId } = get();
        const note = activeNoteId === null ? undefined : find(activeNoteId);
        return note && note.status !== "deleted" ? note : null;
      },

      getRecentNotes() {
        return newestFirst(get().notes.filter((note) => note.status !== "deleted"));
      },

      openNoteFromCalendar(event) {
        const match = get().notes.find(
          (note) => note.status !== "deleted" && note.title === event.title && note.meetingDate === event.start,
        );
        if (match) {
          get().openNote(match.id);
          return match.id;
        }
        return get().createNote({ title: event.title, participants: event.participants, meetingDate: event.start });
      },

      reconcileWithCloudMeetings(cloud, userId, keepId) {
        set(reconcileWithCloudMeetings(get(), cloud, userId, keepId));
        get().persist();
      },

      retainNotesForOwner(userId, keepId) {
        set(retainNotesForOwner(get(), userId, keepId));
        get().persist();
      },

      async flushNoteUpdate(id) {
        const note = find(id);
        const meetingId = note ? meetingIdOf(note) : null;
        if (!meetingId || !meetingServiceBase()) return null;
        return queue.flush(meetingId);
      },

      beginCaptureSession(noteId) {
        const note = find(noteId);
        if (!note) return null;
        const session = newCaptureSession(note, {
          userId: signedInUserId(),
          language: get().settings.defaultLanguage,
          now: new Date(),
        });
        changeSessions(noteId, (sessions) => [...sessions, session]);
        return session;
      },

      patchCaptureSession(noteId, sessionId, patch) {
        changeSessions(noteId, (sessions) =>
          sessions.map((session) => (session.id === sessionId ? { ...session, ...patch } : session)),
        );
      },

      settleCaptureSession(noteId, sessionId, end = {}) {
        const now = new Date();
        changeSessions(noteId, (sessions) =>
          sessions.map((session) => (session.id === sessionId ? settledSession(session, end, now) : session)),
        );
      },

      addStretchAudio(noteId, stretch) {
        if (!find(noteId)?.captureSessions?.length) return;
        changeSessions(noteId, (sessions) => withStretchAudio(sessions, stretch));
      },
    };
  });
}

export type NotesStore = ReturnType<typeof createNotesStore>;

export const notesStore: NotesStore = createNotesStore();
