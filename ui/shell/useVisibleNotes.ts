// The signed-in user's notes as the home lists show them.
import { useMemo } from "react";
import { recordingNoteId } from "../capture/recordingHold";
import { visibleNotes } from "../notes/noteLists";
import type { Note } from "../notes/noteTypes";
import { useAuth, useNotes } from "../window/hooks";

export function useVisibleNotes(): Note[] {
  const notes = useNotes((state) => state.notes);
  const userId = useAuth((state) => state.session?.user.id ?? null);
  return useMemo(() => visibleNotes(notes, userId, recordingNoteId()), [notes, userId]);
}
