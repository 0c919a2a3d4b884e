// Where a line is heard: a meeting recorded, paused and resumed, with the voice gate holding back
// a quiet part of the first stretch, and lines of both tracks timed in meeting time.
import { describe, expect, it } from "vitest";
import type { CaptureSession, StretchAudio } from "../notes/noteTypes";
import type { SavedStretch } from "../transcription/transcriptionController";
import { lineAudio } from "./lineAudio";
import { stretchAudioOf } from "./stretchAudio";

const first: StretchAudio = {
  meetingId: "m1",
  tracks: {
    // 10 s recorded; the service heard 0–2 s, then (after 4 s held back) 6–10 s.
    mic: {
      startSample: 0,
      samples: 160000,
      timelines: [
        {
          startedAt: "2027-01-02T10:00:00.000Z",
          runs: [
            { sent: 0, recorded: 0, length: 32000 },
            { sent: 32000, recorded: 96000, length: 64000 },
          ],
        },
      ],
    },
  },
};

const resumed: StretchAudio = {
  meetingId: "m1",
  tracks: {
    mic: {
      startSample: 160000,
      samples: 80000,
      timelines: [{ startedAt: "2027-01-02T10:05:00.000Z", runs: [{ sent: 0, recorded: 0, length: 80000 }] }],
    },
    // The system track began with this stretch: its file holds less before it.
    system: {
      startSample: 48000,
      samples: 80000,
      timelines: [{ startedAt: "2027-01-02T10:05:00.000Z", runs: [{ sent: 0, recorded: 0, length: 80000 }] }],
    },
  },
};

const sessions = [{ id: "cs_1", audioStretches: [first, resumed] } as CaptureSession];

const line = (source: "microphone" | "system", startTime: number, recordedAt: string) => ({
  source,
  startTime,
  recordedAt: `2027-01-02T${recordedAt}.000Z`,
});

describe("where a line is heard", () => {
  it.each([
    ["before the gated part of the first stretch", line("microphone", 1, "10:00:02"), { mic: 1000 }],
    ["after the gated part: the file is 4 s further on", line("microphone", 3, "10:00:09"), { mic: 7000 }],
    // The service went on from the 6 s it had been sent in the first stretch.
    [
      "in the resumed stretch: after the first one in each file",
      line("microphone", 8, "10:05:03"),
      { mic: 12000, system: 5000 },
    ],
    ["a line of the other track", line("system", 6.5, "10:05:02"), { mic: 10500, system: 3500 }],
  ])("%s", (_, timing, startMs) => {
    expect(lineAudio(sessions, timing)).toEqual({ meetingId: "m1", startMs });
  });

  it.each([
    ["received before any stretch of this device", sessions, line("microphone", 1, "09:59:00")],
    ["of a track the stretch did not record", sessions, line("system", 1, "10:00:05")],
    ["beyond what the stretch recorded", sessions, line("microphone", 12, "10:05:09")],
    ["of a note recorded elsewhere", undefined, line("microphone", 1, "10:00:02")],
    ["with a time that is no time", sessions, { source: "microphone" as const, startTime: 1, recordedAt: "?" }],
  ])("is unknown %s", (_, noteSessions, timing) => {
    expect(lineAudio(noteSessions, timing)).toBeNull();
  });
});

describe("where a resumed count begins in meeting time", () => {
  const timeline = (startedAt: string, sentSamples: number) => [
    { startedAt: `2027-01-02T${startedAt}.000Z`, runs: [{ sent: 0, recorded: 0, length: sentSamples }] },
  ];
  const track = (startSample: number, sentSamples: number, startedAt: string) => ({
    startSample,
    samples: sentSamples,
    timelines: timeline(startedAt, sentSamples),
  });
  // The first stretch sent 1 s of the microphone and 3 s of the system audio; the service's
  // meeting audio then ended at 3 s, where it placed the resumed stretch.
  const stretches: StretchAudio[] = [
    { meetingId: "m2", tracks: { mic: track(0, 16000, "11:00:00"), system: track(0, 48000, "11:00:00") } },
    { meetingId: "m2", tracks: { mic: track(16000, 32000, "11:01:00"), system: track(48000, 32000, "11:01:00") } },
  ];
  // Kept in another order than recorded: the counts follow the stretches' starts.
  const sessions = [{ id: "cs_2", audioStretches: [stretches[1], stretches[0]] } as CaptureSession];

  it.each([
    ["in the first stretch", line("microphone", 0.5, "11:00:01"), { mic: 500, system: 500 }],
    ["after the longer track's end", line("microphone", 3.5, "11:01:01"), { mic: 1500, system: 3500 }],
    ["of the other track", line("system", 4, "11:01:01"), { mic: 2000, system: 4000 }],
  ])("%s", (_, timing, startMs) => {
    expect(lineAudio(sessions, timing)).toEqual({ meetingId: "m2", startMs });
  });
});

describe("what a note keeps of a saved stretch", () => {
  const saved = (startSamples: (number | null)[]): SavedStretch => ({
    meetingId: "m1",
    noteId: "note_1",
    tracks: startSamples.map((startSample, i) => ({
      track: i === 0 ? "mic" : "system",
      path: "/rec/m1/x.wav",
      sizeBytes: 0,
      durationSeconds: 1.5,
      startSample,
    })),
    timelines: { mic: resumed.tracks.mic?.timelines ?? [], system: [] },
  });

  it("keeps the tracks that lie in one piece in their file", () => {
    expect(stretchAudioOf(saved([160000, null]))).toEqual({
      meetingId: "m1",
      tracks: { mic: { startSample: 160000, samples: 24000, timelines: resumed.tracks.mic?.timelines } },
    });
  });

  it("keeps nothing when no track does", () => {
    expect(stretchAudioOf(saved([null, null]))).toBeNull();
  });
});
