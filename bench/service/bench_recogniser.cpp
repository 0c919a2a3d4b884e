// Offline recogniser figures: twenty sentences spoken by both Festival voices, streamed to the
// service in 200 ms chunks. Reports the real-time factor with one track and with two at once
// (as fast as the service takes the audio), the delay from the end of an utterance to its
// final and the service's resident memory per live meeting, then the word error rate at real
// rate against pocketsphinx_continuous on the same audio, each at several start offsets
// (start_offsets.hpp): sent straight to the live socket, and through the page's road, where
// pocketsphinx_continuous also decodes what the page sent, so that a loss shows whether it
// lies in the page or in the service. With "live", only one real-rate meeting runs and its
// word error rates are printed (many runs side by side show whether every one of them
// recognises).
//   kestova_service_bench_recogniser SENTENCES_FILE [live]
#include "page_road.hpp"
#include "proc_stats.hpp"
#include "service_client.hpp"
#include "start_offsets.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <thread>

using namespace kestova;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
  double seconds = 0;                                      // first chunk sent to meeting.completed
  std::map<std::string, std::vector<test::json>> finals;   // per track
  std::map<std::string, std::vector<double>> arrivals_ms;  // per track, since the first chunk
  double rss_mib = 0;                                      // service, with the meeting's decoders loaded
  std::vector<std::string> errors;                         // codes of the error frames the meeting got
};

// One meeting streaming the tracks together; `pace` between chunk rounds (zero: as fast as
// the service reads).
Run stream_meeting(const test::Service& svc, const std::string& token,
                   const std::map<std::string, const test::SpokenTrack*>& tracks, std::chrono::milliseconds pace) {
  test::WsClient ws;
  ws.connect(svc.port(), test::live_socket_target(token));
  test::json names = test::json::array();
  for (const auto& [track, _] : tracks) names.push_back(track);
  ws.send(test::json{
      {"type", "meeting.start"},
      {"language", "en"},
      {"audio",
       {{"format", "pcm_s16le"}, {"sample_rate", 16000}, {"channels", 1}, {"tracks", names}, {"chunk_ms", 200}}}});
  const std::string id = (*ws.next_of_type("meeting.started"))["meeting_id"];
  Run run;
  const auto t0 = Clock::now();
  auto keep = [&](const std::vector<test::json>& frames) {
    for (const auto& f : frames)
      if (f["type"] == "error")
        run.errors.push_back(f.value("code", ""));
      else if (f["type"] == "transcript.final") {
        run.finals[f["track"]].push_back(f);
        run.arrivals_ms[f["track"]].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
  };
  std::size_t rounds = 0;
  for (const auto& [_, t] : tracks) rounds = std::max(rounds, t->chunks());
  for (std::size_t seq = 0; seq < rounds; ++seq) {
    for (const auto& [track, t] : tracks)
      if (seq < t->chunks()) ws.send(test::audio_chunk(id, track, std::int64_t(seq), t->chunk(seq)));
    if (seq == 50) run.rss_mib = bench::proc_stats(svc.pid()).rss_mib;
    if (pace.count() > 0) {
      const auto next = t0 + pace * (seq + 1);
      keep(ws.drain(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now())));
    }
  }
  ws.send(test::json{{"type", "meeting.stop"}, {"meeting_id", id}});
  while (auto f = ws.next(120s)) {
    keep({*f});
    if ((*f)["type"] == "meeting.completed") break;
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return run;
}

std::string joined(const std::vector<test::json>& finals) {
  std::string all;
  for (const auto& f : finals) all += f["text"].get<std::string>() + " ";
  return all;
}

std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Delay from the moment the end of each sentence was sent (at real rate) to the arrival of
// the last final that covers it.
std::vector<double> final_delays(const test::SpokenTrack& t, const std::vector<test::json>& finals,
                                 const std::vector<double>& arrivals) {
  std::vector<double> out;
  for (const auto& [from, to] : t.spans_ms) {
    std::optional<double> arrival;
    for (std::size_t i = 0; i < finals.size(); ++i)
      if (std::int64_t(finals[i]["start_ms"]) < to && std::int64_t(finals[i]["end_ms"]) > from) arrival = arrivals[i];
    if (arrival) out.push_back(*arrival - double(to / 200 * 200));
  }
  return out;
}

// pocketsphinx_continuous on the track's audio as one WAV file: its words.
std::string continuous(const test::SpokenTrack& t, const std::filesystem::path& wav) {
  std::vector<std::int16_t> samples(t.pcm.size() / 2);
  std::memcpy(samples.data(), t.pcm.data(), samples.size() * 2);
  test::write_wav(wav, samples);
  const std::string command = "pocketsphinx_continuous -infile '" + wav.string() + "' -logfn /dev/null";
  std::string words;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) words.append(buf, n);
    ::pclose(p);
  }
  return words;
}

// pocketsphinx_continuous on each of the tracks, side by side.
std::vector<std::string> continuous_each(const std::vector<test::SpokenTrack>& tracks, const std::filesystem::path& dir,
                                         const std::string& name) {
  std::vector<std::future<std::string>> running;
  for (std::size_t i = 0; i < tracks.size(); ++i)
    running.push_back(std::async(
        std::launch::async, [&, i] { return continuous(tracks[i], dir / (name + "-" + std::to_string(i) + ".wav")); }));
  std::vector<std::string> words;
  for (auto& r : running) words.push_back(r.get());
  return words;
}

using Tracks = std::map<std::string, const test::SpokenTrack*>;

// Meetings side by side at real rate, one per entry.
std::vector<Run> stream_meetings(const test::Service& svc, const std::string& token,
                                 const std::vector<Tracks>& meetings) {
  std::vector<std::future<Run>> running;
  for (const auto& tracks : meetings)
    running.push_back(std::async(std::launch::async, [&] { return stream_meeting(svc, token, tracks, 200ms); }));
  std::vector<Run> runs;
  for (auto& r : running) runs.push_back(r.get());
  return runs;
}

// A meeting that got an error frame (e.g. transcription fell behind) explains a live figure
// worse than the decoder's.
void tell_errors(const std::vector<Run>& runs, const std::string& what) {
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (const auto& code : runs[i].errors)
      std::printf("%s, start offset %zu samples: the service sent error \"%s\"\n", what.c_str(),
                  bench::kStartOffsetSamples[i], code.c_str());
}

std::string live_words(const Run& run, const std::string& track) {
  return run.finals.count(track) ? joined(run.finals.at(track)) : std::string{};
}

std::vector<double> error_rates(const std::string& reference, const std::vector<std::string>& hypotheses) {
  std::vector<double> out;
  for (const auto& h : hypotheses) out.push_back(100 * test::word_error_rate(reference, h));
  return out;
}

std::string told(const std::vector<double>& rates) {
  const auto s = bench::spread(rates);
  char text[64];
  std::snprintf(text, sizeof text, "median %.1f %% (%.1f to %.1f)", s.median, s.low, s.high);
  return text;
}

std::string ratio(const std::vector<double>& live, const std::vector<double>& floor) {
  const double f = bench::spread(floor).median;
  if (f == 0) return "floor 0";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f x", bench::spread(live).median / f);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestova_service_bench_recogniser SENTENCES_FILE [live]\n");
    return 2;
  }
  const bool live_only = argc > 2 && std::string(argv[2]) == "live";
  std::vector<std::string> sentences;
  std::ifstream in(argv[1]);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') sentences.push_back(line);

  const auto slt = test::spoken_track("slt", sentences);
  const auto kal = test::spoken_track("kal", sentences);
  const double audio_s = double(slt.pcm.size()) / 32000.0;
  test::Service svc(std::vector<std::string>{"--recogniser", "pocketsphinx", "--test-hooks"});  // test sign-in
  const auto token = test::test_login(svc.port(), "bench");
  std::printf("%zu sentences; HTS voice %.1f s, diphone voice %.1f s of audio; %u cores\n", sentences.size(), audio_s,
              double(kal.pcm.size()) / 32000.0, std::thread::hardware_concurrency());

  const double rss_idle = bench::proc_stats(svc.pid()).rss_mib;
  const auto live = stream_meeting(svc, token, {{"mic", &slt}, {"system", &kal}}, 200ms);
  std::printf("resident memory per live meeting (two tracks): %.1f MiB (service %.1f MiB idle, %.1f MiB with it)\n",
              live.rss_mib - rss_idle, rss_idle, live.rss_mib);

  if (live_only) {
    for (const auto& [track, speech] : {std::pair{"mic", &slt}, std::pair{"system", &kal}}) {
      const auto finals = live.finals.count(track) ? live.finals.at(track) : std::vector<test::json>{};
      std::printf("live %s: %zu finals, word error rate %.1f %%\n", track, finals.size(),
                  100 * test::word_error_rate(speech->text(), joined(finals)));
    }
    return 0;
  }

  const auto one = stream_meeting(svc, token, {{"mic", &slt}}, 0ms);
  const auto two = stream_meeting(svc, token, {{"mic", &slt}, {"system", &kal}}, 0ms);
  std::printf("real-time factor, one track:          %.3f  (%.1f s for %.1f s, decoder load included)\n",
              one.seconds / audio_s, one.seconds, audio_s);
  std::printf("real-time factor, two tracks at once: %.3f  (goal <= 0.5)\n",
              two.seconds / std::max(audio_s, double(kal.pcm.size()) / 32000.0));

  test::TempDir dir;
  struct Voice {
    const char* name;
    const char* track;
    const test::SpokenTrack& speech;
  };
  const std::array voices{Voice{"HTS (slt)", "mic", slt}, Voice{"diphone (kal)", "system", kal}};
  for (const Voice& v : voices) {
    const auto finals = live.finals.count(v.track) ? live.finals.at(v.track) : std::vector<test::json>{};
    const auto arrivals = live.arrivals_ms.count(v.track) ? live.arrivals_ms.at(v.track) : std::vector<double>{};
    const auto delays = final_delays(v.speech, finals, arrivals);
    std::printf("%s: end of utterance to final median %.0f ms, p95 %.0f ms (%zu utterances)\n", v.name,
                percentile(delays, 0.5), percentile(delays, 0.95), delays.size());
  }

  // Each voice at every start offset; the first offset is the meeting above.
  const std::size_t offsets = bench::kStartOffsetSamples.size();
  std::map<std::string, std::vector<test::SpokenTrack>> at_offset;
  for (const Voice& v : voices)
    for (const auto samples : bench::kStartOffsetSamples)
      at_offset[v.track].push_back(bench::delayed(v.speech, samples));
  std::vector<Tracks> later;
  for (std::size_t i = 1; i < offsets; ++i)
    later.push_back({{"mic", &at_offset["mic"][i]}, {"system", &at_offset["system"][i]}});
  auto straight = stream_meetings(svc, token, later);
  straight.insert(straight.begin(), live);
  tell_errors(straight, "live");

  std::map<std::string, std::vector<double>> floor;
  for (const Voice& v : voices) {
    const auto batch = continuous_each(at_offset[v.track], dir.path(), v.track);
    floor[v.track] = error_rates(v.speech.text(), batch);
    std::vector<std::string> heard;
    std::size_t same = 0;
    for (std::size_t i = 0; i < offsets; ++i) {
      heard.push_back(live_words(straight[i], v.track));
      same += test::word_error_rate(batch[i], heard.back()) == 0 ? 1 : 0;
    }
    const auto socket = error_rates(v.speech.text(), heard);
    std::printf(
        "%s: word error rate at %zu start offsets: pocketsphinx_continuous %s, live %s: %s, the same words at %zu "
        "(goal: live <= 1.2 x continuous)\n",
        v.name, offsets, told(floor[v.track]).c_str(), told(socket).c_str(), ratio(socket, floor[v.track]).c_str(),
        same);
    if (socket[0] > floor[v.track][0])
      std::printf("%s, live:       %s\n%s, continuous: %s\n", v.name, heard[0].c_str(), v.name,
                  one_line(batch[0]).c_str());
  }

  // The same meetings as the program would send them: through the page's road, at two device
  // rates, and at 48 kHz without its pre-roll and with a low-pass before its linear step.
  struct Road {
    const char* name;
    bench::PageRoad road;
  };
  for (const Road& road : {Road{"48 kHz", {48000, true, false, 170}}, Road{"44.1 kHz", {44100, true, false, 170}},
                           Road{"48 kHz, no pre-roll", {48000, true, false, 0}},
                           Road{"48 kHz, low-pass before the linear step", {48000, true, true, 170}}}) {
    std::map<std::string, std::vector<bench::PageRoadResult>> paged;
    std::map<std::string, std::vector<test::SpokenTrack>> sent;
    for (const Voice& v : voices) {
      bench::PageRoad track_road = road.road;
      track_road.speakers = std::string(v.track) == "system";
      for (const auto& speech : at_offset[v.track]) {
        paged[v.track].push_back(bench::through_the_page(speech, track_road, dir.path()));
        sent[v.track].push_back(paged[v.track].back().track);
      }
    }
    std::vector<Tracks> meetings;
    for (std::size_t i = 0; i < offsets; ++i)
      meetings.push_back({{"mic", &sent["mic"][i]}, {"system", &sent["system"][i]}});
    const auto runs = stream_meetings(svc, token, meetings);
    tell_errors(runs, std::string("through the page (") + road.name + ")");
    for (const Voice& v : voices) {
      std::vector<std::string> heard;
      double lost = 0, loudest = 0;
      for (std::size_t i = 0; i < offsets; ++i) {
        heard.push_back(live_words(runs[i], v.track));
        lost = std::max(lost, paged[v.track][i].speech_lost_fraction);
        loudest = std::max(loudest, paged[v.track][i].loudest_lost_in_speech);
      }
      const auto page = error_rates(v.speech.text(), heard);
      const auto decoded = error_rates(v.speech.text(), continuous_each(sent[v.track], dir.path(), v.track));
      std::printf(
          "through the page (%s): %s: live %s: %s; pocketsphinx_continuous on what the page sent %s (the gate "
          "lost at most %.1f %% of the blocks in sentences, the loudest at RMS %.4f)\n",
          road.name, v.name, told(page).c_str(), ratio(page, floor[v.track]).c_str(), told(decoded).c_str(), 100 * lost,
          loudest);
    }
  }
}
