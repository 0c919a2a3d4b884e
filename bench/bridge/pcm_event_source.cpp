// Bench-only program: the real shell and windows, plus a thread that emits "system-audio-pcm"
// events of 2048 samples at a given rate, the way system-audio capture does.
//   bench_pcm_event_source RATE_PER_SECOND SECONDS
// Emission starts once the main page listens for the event; the program prints one line when
// it has emitted everything and keeps running until it is killed.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "audio/audio_events.h"
#include "shell/desktop_program.h"

int main(int argc, char** argv) {
  using namespace kestova;
  if (argc != 3) return 2;
  const double rate = std::atof(argv[1]);
  const double seconds = std::atof(argv[2]);
  shell::prepare_web_engine();
  QApplication application(argc, argv);
  shell::DesktopProgram program;

  std::vector<float> samples(2048);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(std::sin(i * 0.05) * 0.25);
  std::jthread emitter;
  // The driver signals readiness through a file, so the bench needs no extra command.
  auto* poll = new QTimer(&application);
  QObject::connect(poll, &QTimer::timeout, [&] {
    if (!std::getenv("KESTOVA_BENCH_READY") || !std::filesystem::exists(std::getenv("KESTOVA_BENCH_READY"))) return;
    poll->stop();
    emitter = std::jthread([&, samples] {
      const auto period = std::chrono::duration<double>(1.0 / rate);
      const auto start = std::chrono::steady_clock::now();
      const long total = std::lround(rate * seconds);
      for (long n = 0; n < total; ++n) {
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(period * n));
        program.shell.emit_sample_event(audio::kSystemAudioPcmEvent,
                                        audio::pcm_event(samples, 48000, static_cast<std::uint64_t>(n)));
      }
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::cout << "emitted " << total << " events in " << took << " s" << std::endl;
    });
  });
  poll->start(20);
  return QApplication::exec();
}
