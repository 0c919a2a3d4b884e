import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNotesStore } from "../notes/notesStore";
import { authStore } from "../service/authStore";
import type { StoredSession } from "../service/storedSession";
import { returnHomeOnChanges } from "./homeReturn";
import { createUiStore } from "../window/uiStore";

const session = (id: string): StoredSession => ({
  token: "token",
  loggedInAt: 0,
  user: { id, email: `${id}@example.test`, displayName: id, provider: "test", avatarInitial: "U" },
});

describe("returning home", () => {
  let stop: () => void;
  let goHome: ReturnType<typeof vi.fn<() => void>>;
  const notes = createNotesStore();
  const ui = createUiStore();

  beforeEach(() => {
    authStore.setState({ session: null, hydrated: false });
    notes.setState({ notes: [], activeNoteId: null, hydrated: true });
    goHome = vi.fn<() => void>();
    stop = returnHomeOnChanges(authStore, notes, ui, goHome);
  });
  afterEach(() => stop());

  it("does not go home when the stored sign-in loads, but does when the user changes later", () => {
    authStore.setState({ session: session("1"), hydrated: true });
    expect(goHome).not.toHaveBeenCalled();
    authStore.getState().publishSession(session("1"));
    expect(goHome).not.toHaveBeenCalled();
    authStore.getState().publishSession(session("2"));
    expect(goHome).toHaveBeenCalledOnce();
  });

  it("goes home when the shown note is deleted, not when another note changes", () => {
    const shown = notes.getState().createNote({ title: "Shown" });
    const other = notes.getState().createNote({ title: "Other" });
    notes.getState().openNote(shown);
    ui.getState().setCurrentView("note");
    notes.getState().deleteNote(other);
    expect(goHome).not.toHaveBeenCalled();
    notes.getState().deleteNote(shown);
    expect(goHome).toHaveBeenCalled();
  });
});
