// A finished meeting of a newly signed-in test user whose notes the reference service generated,
// opened as the active note of a notes store.
import type { NotesStore } from "../notes/notesStore";
import type { Note } from "../notes/noteTypes";
import { openNoteFromService } from "../notes/openNote";
import { generateTemplateOutput } from "../service/outputsClient";
import type { ReferenceService } from "./referenceService";
import { seedMeeting } from "./serviceTestHooks";
import { signInForTest } from "./testSignIn";

export async function openGeneratedMeeting(
  service: ReferenceService,
  username: string,
  notes: NotesStore,
): Promise<Note> {
  await signInForTest(username);
  const meetingId = await seedMeeting(service, username, {
    title: "Budget review",
    transcript: [{ track: "mic", text: "Let us agree on the budget.", start_ms: 0, end_ms: 2000 }],
  });
  await generateTemplateOutput({
    meetingId,
    templateId: "general",
    templateSource: "builtin",
    note: "",
    language: "en",
  });
  if ((await openNoteFromService(meetingId, notes)) !== meetingId) throw new Error(`meeting ${meetingId} did not open`);
  await fetch(`${service.baseUrl}/dev/stats`, { method: "DELETE" });
  return notes.getState().getActiveNote()!;
}
