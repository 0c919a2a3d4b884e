// Both tracks heard together, and the core's window answers read into samples.
import { describe, expect, it } from "vitest";
import { audioWindowOf } from "./audioWindow";
import { mixWindows } from "./mixWindows";

const track = (...values: number[]) => Int16Array.from(values);

describe("mixing the tracks", () => {
  it.each([
    ["one track as recorded", [{ samples: track(16384, -16384), offset: 0 }], 2, [0.5, -0.5]],
    [
      "two tracks summed",
      [
        { samples: track(8192, 8192), offset: 0 },
        { samples: track(-16384, 8192), offset: 0 },
      ],
      2,
      [-0.25, 0.5],
    ],
    [
      "a sum over full scale clipped both ways",
      [
        { samples: track(30000, -30000), offset: 0 },
        { samples: track(30000, -30000), offset: 0 },
      ],
      2,
      [1, -1],
    ],
    [
      "a track placed later, silence before it and nothing past the end",
      [{ samples: track(16384, 16384), offset: 2 }],
      3,
      [0, 0, 0.5],
    ],
    ["a shorter track leaves silence after it", [{ samples: track(16384), offset: 0 }], 2, [0.5, 0]],
  ])("%s", (_, tracks, length, expected) => {
    expect(Array.from(mixWindows(tracks, length))).toEqual(expected);
  });
});

describe("a window answer", () => {
  it("reads little-endian signed samples and leaves half a sample out", () => {
    const bytes = [0x01, 0x00, 0xff, 0xff, 0x00, 0x80, 0xff, 0x7f, 0x12];
    const answer = {
      pcmBase64: btoa(String.fromCharCode(...bytes)),
      sampleRate: 16000,
      startMs: 0,
      samples: 4,
      trackMs: 9,
      damaged: true,
    };
    expect(audioWindowOf(answer)).toEqual({ samples: track(1, -1, -32768, 32767), trackMs: 9, damaged: true });
  });
});
