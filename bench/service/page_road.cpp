#include "page_road.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kestova::bench {
namespace {

constexpr double kBlockMs = 85;
constexpr double kSpeakersGate = 0.0015;
constexpr double kMicrophoneGate = 0.022;
constexpr double kGateHoldMs = 1500;
constexpr int kForcedSystemStreak = 60;
constexpr double kLowPassHz = 7200;
constexpr int kLowPassTaps = 101;

// The speech at the device's rate, resampled the way a sound server would (band-limited).
std::vector<float> at_device_rate(const test::SpokenTrack& spoken, int rate, const std::filesystem::path& dir) {
  std::vector<std::int16_t> samples(spoken.pcm.size() / 2);
  std::memcpy(samples.data(), spoken.pcm.data(), samples.size() * 2);
  const auto wav = dir / "road-in.wav", raw = dir / "road-out.raw";
  test::write_wav(wav, samples);
  const std::string command =
      "sox '" + wav.string() + "' -r " + std::to_string(rate) + " -t raw -e signed -b 16 '" + raw.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sox failed: " + command);
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> out;
  for (std::int16_t s; in.read(reinterpret_cast<char*>(&s), 2);) out.push_back(float(s) / 32768.0f);
  return out;
}

std::vector<float> low_passed(const std::vector<float>& x, int rate) {
  std::vector<double> taps(kLowPassTaps);
  const double fc = kLowPassHz / rate;
  double sum = 0;
  for (int i = 0; i < kLowPassTaps; ++i) {
    const double m = i - (kLowPassTaps - 1) / 2.0;
    const double sinc = m == 0 ? 2 * fc : std::sin(2 * std::numbers::pi * fc * m) / (std::numbers::pi * m);
    const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (kLowPassTaps - 1));
    taps[std::size_t(i)] = sinc * window;
    sum += taps[std::size_t(i)];
  }
  std::vector<float> y(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    double acc = 0;
    for (int k = 0; k < kLowPassTaps; ++k)
      if (n >= std::size_t(k)) acc += taps[std::size_t(k)] * x[n - std::size_t(k)];
    y[n] = float(acc / sum);
  }
  return y;
}

// pcmEncoding.ts: resampleTo16k, one block at a time.
std::vector<float> linear_to_16k(const float* in, std::size_t n, int rate) {
  const double ratio = double(rate) / 16000.0;
  std::vector<float> out(std::max<std::size_t>(1, std::size_t(std::lround(double(n) / ratio))));
  for (std::size_t k = 0; k < out.size(); ++k) {
    const double p = double(k) * ratio;
    const auto i = std::size_t(p);
    const float a = i < n ? in[i] : 0.0f;
    const float b = i + 1 < n ? in[i + 1] : a;
    out[k] = a + (b - a) * float(p - double(i));
  }
  return out;
}

double rms(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

}  // namespace

PageRoadResult through_the_page(const test::SpokenTrack& spoken, const PageRoad& road,
                                const std::filesystem::path& scratch) {
  PageRoadResult result;
  auto device = at_device_rate(spoken, road.device_rate, scratch);
  if (road.low_pass) device = low_passed(device, road.device_rate);
  const auto block = std::size_t(std::lround(road.device_rate * kBlockMs / 1000));
  std::vector<float> sent;
  std::vector<float> held;  // the newest audio the gate held back
  // The blocks whose audio is still in `held`, oldest first; one pushed out of it is lost.
  struct HeldBlock {
    std::size_t samples;
    bool in_sentence;
    double level;
  };
  std::deque<HeldBlock> held_blocks;
  std::size_t in_held_blocks = 0, lost = 0;
  const auto lose = [&](const HeldBlock& b) {
    if (!b.in_sentence) return;
    ++lost;
    result.loudest_lost_in_speech = std::max(result.loudest_lost_in_speech, b.level);
  };
  const auto pre_roll = std::size_t(16 * road.pre_roll_ms);
  double open_until = -1;
  int streak = 0;
  const double threshold = road.speakers ? kSpeakersGate : kMicrophoneGate;
  std::size_t blocks = 0, speech = 0;
  for (std::size_t at = 0; at < device.size(); at += block, ++blocks) {
    const double now = double(blocks) * kBlockMs;
    const auto out = linear_to_16k(device.data() + at, std::min(block, device.size() - at), road.device_rate);
    const double level = rms(out);
    bool passes = now < open_until;
    if (level >= threshold) passes = true, open_until = now + kGateHoldMs;
    if (!passes && road.speakers && ++streak >= kForcedSystemStreak) passes = true;
    const bool in_sentence = std::any_of(spoken.spans_ms.begin(), spoken.spans_ms.end(), [&](const auto& span) {
      return double(span.first)<now + kBlockMs&& double(span.second)> now;
    });
    speech += in_sentence ? 1 : 0;
    if (passes) {
      streak = 0;
      sent.insert(sent.end(), held.begin(), held.end());
      held.clear();
      held_blocks.clear();
      in_held_blocks = 0;
      sent.insert(sent.end(), out.begin(), out.end());
    } else {
      held.insert(held.end(), out.begin(), out.end());
      held_blocks.push_back({out.size(), in_sentence, level});
      in_held_blocks += out.size();
      if (held.size() > pre_roll) held.erase(held.begin(), held.end() - std::ptrdiff_t(pre_roll));
      while (!held_blocks.empty() && in_held_blocks - held_blocks.front().samples >= held.size()) {
        in_held_blocks -= held_blocks.front().samples;
        lose(held_blocks.front());
        held_blocks.pop_front();
      }
    }
  }
  for (const auto& b : held_blocks) lose(b);
  result.speech_lost_fraction = speech ? double(lost) / double(speech) : 0;
  result.track.sentences = spoken.sentences;
  for (float v : sent) {
    const float s = std::max(-1.0f, std::min(1.0f, v));
    const auto i = std::int16_t(std::trunc(s < 0 ? s * 32768 : s * 32767));
    result.track.pcm.append(reinterpret_cast<const char*>(&i), 2);
  }
  result.track.pcm.resize((result.track.pcm.size() + 6399) / 6400 * 6400, '\0');
  return result;
}

}  // namespace kestova::bench
