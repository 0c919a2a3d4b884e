// The main content: home, the shown note, or the sent page.
import { NoteScreen } from "../../noteScreen/components/NoteScreen";
import { useNotes, useUi } from "../../window/hooks";
import { HomeScreen } from "./HomeScreen";
import { SentPage } from "./SentPage";

export function MainContent() {
  const view = useUi((state) => state.currentView);
  const note = useNotes((state) => state.getActiveNote());
  if (view === "sentSuccess") return <SentPage />;
  if (view === "note" && note) return <NoteScreen note={note} />;
  return <HomeScreen />;
}
