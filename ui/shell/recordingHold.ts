// What this window knows about a running recording. Recording does not exist in the interface
// yet, so nothing is ever held and no note is being recorded; the capture store answers here
// once it is there.
export function isRecordingHeld(): boolean {
  return false;
}

export function recordingNoteId(): string | null {
  return null;
}
