// The road a track's audio takes through the page before it reaches the live socket
// (ui/transcription/audioUplink.ts, pcmEncoding.ts, voiceGate.ts), rebuilt here so the
// recogniser bench can send the service what the program would: the 16 kHz speech as the sound
// server delivers it (resampled by sox to the device rate), cut in 85 ms blocks, each block
// taken to 16 kHz by linear interpolation on its own, and blocks quieter than the track's voice
// gate held back unless the gate is still open, the newest 170 ms of them going ahead of the
// next block that passes. Optionally a low-pass filter first, or no pre-roll, to measure what each
// changes.
#pragma once

#include "service_client.hpp"

#include <filesystem>

namespace kestova::bench {

struct PageRoad {
  int device_rate = 48000;
  bool speakers = true;   // the speakers' track gates at 0.0015, the microphone (with system audio) at 0.022
  bool low_pass = false;  // a windowed-sinc low-pass at 7.2 kHz before the linear step
  int pre_roll_ms = 170;  // of the audio held back, sent ahead of the block that opens the gate
};

struct PageRoadResult {
  test::SpokenTrack track;            // what the page sends, in whole 200 ms chunks
  double speech_lost_fraction = 0;    // of the blocks within a sentence, held back and never sent
  double loudest_lost_in_speech = 0;  // RMS of the loudest of those blocks
};

[[nodiscard]] PageRoadResult through_the_page(const test::SpokenTrack& spoken, const PageRoad& road,
                                              const std::filesystem::path& scratch);

}  // namespace kestova::bench
