// How views read the stores and the interface language.
import { useSyncExternalStore } from "react";
import { useStore } from "zustand";
import { meetingListStatus } from "../notes/meetingListSync";
import { notesStore, type NotesState } from "../notes/notesStore";
import { authStore, type AuthState } from "../service/authStore";
import { getLocale, subscribeLocale, type Locale } from "../strings/i18n";
import { uiStore, type UiState } from "./uiStore";

export const useUi = <T>(select: (state: UiState) => T): T => useStore(uiStore, select);
export const useNotes = <T>(select: (state: NotesState) => T): T => useStore(notesStore, select);
export const useAuth = <T>(select: (state: AuthState) => T): T => useStore(authStore, select);
export const useMeetingListStatus = () => useStore(meetingListStatus);

/** Re-renders the calling view when the interface language changes. */
export function useLocale(): Locale {
  return useSyncExternalStore(subscribeLocale, getLocale);
}
