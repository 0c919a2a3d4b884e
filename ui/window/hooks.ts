// How views read the stores and the interface language.
import { useMemo, useSyncExternalStore } from "react";
import { useStore } from "zustand";
import { captureStore, type CaptureState } from "../capture/captureState";
import { meetingListStatus } from "../notes/meetingListSync";
import { visibleNotes } from "../notes/noteLists";
import { notesStore, type NotesState } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { authStore, type AuthState } from "../service/authStore";
import { getLocale, subscribeLocale, type Locale } from "../strings/i18n";
import { recordingNoteId } from "./recordingHold";
import { uiStore, type UiState } from "./uiStore";

export const useUi = <T>(select: (state: UiState) => T): T => useStore(uiStore, select);
export const useNotes = <T>(select: (state: NotesState) => T): T => useStore(notesStore, select);
export const useAuth = <T>(select: (state: AuthState) => T): T => useStore(authStore, select);
export const useCapture = <T>(select: (state: CaptureState) => T): T => useStore(captureStore, select);
export const useMeetingListStatus = () => useStore(meetingListStatus);

/** Re-renders the calling view when the interface language changes. */
export function useLocale(): Locale {
  return useSyncExternalStore(subscribeLocale, getLocale);
}

/** The signed-in user's notes as the lists show them. */
export function useVisibleNotes(): Note[] {
  const notes = useNotes((state) => state.notes);
  const userId = useAuth((state) => state.session?.user.id ?? null);
  return useMemo(() => visibleNotes(notes, userId, recordingNoteId()), [notes, userId]);
}
