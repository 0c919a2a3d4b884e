// What the note keeps of a stretch saved on this device: per track, where the stretch begins in
// the track's file and where the service's times lie in it.
import type { StretchAudio } from "../notes/noteTypes";
import { SAMPLE_RATE } from "../transcription/clientMessages";
import type { SavedStretch } from "../transcription/transcriptionController";

/** The tracks of `saved` that lie in one piece in their track's file; null when none does. */
export function stretchAudioOf(saved: SavedStretch): StretchAudio | null {
  const tracks: StretchAudio["tracks"] = {};
  for (const track of saved.tracks) {
    if (track.startSample === null) continue;
    tracks[track.track] = {
      startSample: track.startSample,
      samples: Math.round(track.durationSeconds * SAMPLE_RATE),
      timelines: saved.timelines[track.track],
    };
  }
  return Object.keys(tracks).length > 0 ? { meetingId: saved.meetingId, tracks } : null;
}
