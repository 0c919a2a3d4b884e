// Runs kestova-local-service as a child process and talks to it (service tests and benchmarks).
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::test {

using json = nlohmann::json;

// A fresh folder under the system temp folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The service on a free port; stopped (SIGTERM) on destruction.
class Service {
 public:
  explicit Service(std::vector<std::string> extra_args = {"--test-hooks"});
  Service(std::filesystem::path data_dir, std::vector<std::string> extra_args);
  // Runs under a descriptor limit (soft and hard), as a process started with "ulimit -n N".
  Service(std::vector<std::string> extra_args, std::size_t descriptor_limit);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  void stop();
  // SIGTERM, then waits up to limit; false (and the process killed) when it did not end in time.
  [[nodiscard]] bool stop_within(std::chrono::seconds limit);
  void start();  // again, same folder and arguments
  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return data_dir_; }
  [[nodiscard]] int pid() const { return pid_; }

 private:
  std::unique_ptr<TempDir> owned_dir_;
  std::filesystem::path data_dir_;
  std::vector<std::string> args_;
  std::size_t descriptor_limit_ = 0;
  int pid_ = -1;
  std::uint16_t port_ = 0;
};

// A plain TCP connection for what no HTTP client would send (partial requests, floods).
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the service has closed or reset the connection, or (after
  // set_send_timeout) when it has not taken the bytes in time.
  bool send(std::string_view bytes);
  void set_send_timeout(std::chrono::milliseconds timeout);
  // What arrives until the service closes the connection or timeout passes.
  std::string read_for(std::chrono::milliseconds timeout);
  // True when the service closed the connection within timeout.
  bool closed_within(std::chrono::milliseconds timeout);

 private:
  // Appends what arrives to `out` until the service closes the connection (true) or timeout passes.
  bool receive_for(std::chrono::milliseconds timeout, std::string& out);

  int fd_ = -1;
};

// Resident memory of a process in KiB, and the processor time it used in seconds (from /proc).
std::size_t resident_kib(int pid);
double cpu_seconds(int pid);

struct ProcessResult {
  int exit_code = -1;
  std::string out;
};
// Runs the service binary with arguments, feeding stdin_text; waits for it to end.
ProcessResult run_service_command(const std::vector<std::string>& args, const std::string& stdin_text);

struct HttpResult {
  unsigned status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names

  [[nodiscard]] json body_json() const { return json::parse(body, nullptr, false); }
  [[nodiscard]] std::string header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

HttpResult http(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body = "",
                const std::map<std::string, std::string>& headers = {});
HttpResult get(std::uint16_t port, const std::string& target, const std::string& token = "");
// Milliseconds a cheap request takes on a new connection from the address `from` (an
// unauthenticated meeting list, answered 401); nothing when it gets no answer within 10 s.
std::optional<long> probe_ms(std::uint16_t port, const std::string& from = "127.0.0.1");
HttpResult post(std::uint16_t port, const std::string& target, const json& body, const std::string& token = "");

// A POST that announces "Expect: 100-continue" and sends its body only after the
// interim answer, as libcurl does for large bodies. interim_status gets that answer's status.
HttpResult post_after_continue(std::uint16_t port, const std::string& target, const std::string& body,
                               const std::string& token, unsigned& interim_status);

// Signs in with the test sign-in and returns the token.
std::string test_login(std::uint16_t port, const std::string& username);
// A token minted by the test hooks with chosen issue and expiry times.
std::string mint_token(std::uint16_t port, const std::string& username, std::int64_t expires_in,
                       std::int64_t issued_ago = 0);

// A WebSocket client that keeps one read outstanding and queues what arrives.
class WsClient {
 public:
  WsClient();
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;

  // Connects to ws://127.0.0.1:port/target; false when the handshake failed.
  bool connect(std::uint16_t port, const std::string& target);
  void send(const std::string& text);
  void send(const json& message) { send(message.dump()); }
  // The next frame as JSON (or as {"_raw": text} when not JSON), or nothing on time-out/close.
  std::optional<json> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Skips frames until one of the given type arrives.
  std::optional<json> next_of_type(const std::string& type,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Frames arriving within the window.
  std::vector<json> drain(std::chrono::milliseconds window);
  [[nodiscard]] bool closed() const;
  [[nodiscard]] int close_code() const;  // 0: no close frame seen
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::string live_socket_target(const std::string& token);

// Audio helpers: a 200 ms block of 16 kHz mono s16le, base64-encoded.
std::string pcm_chunk_base64(double amplitude, double frequency = 220.0, std::size_t offset = 0);
json audio_chunk(const std::string& meeting_id, const std::string& track, std::int64_t seq, const std::string& data);
// 16 kHz mono 16-bit WAV files, written and read the way any recorder would.
void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);
std::string read_wav_pcm(const std::filesystem::path& path);  // the sample bytes

// Speech made from text by a Festival voice ("slt": the HTS voice, "kal": the diphone voice),
// as 16 kHz mono s16le bytes; cached in the build folder. Throws when it cannot be made.
std::string spoken_pcm(const std::string& voice, const std::string& text);
// One track of spoken sentences with pauses between them, padded to whole 200 ms chunks.
struct SpokenTrack {
  std::string pcm;
  std::vector<std::string> sentences;
  std::vector<std::pair<std::int64_t, std::int64_t>> spans_ms;  // where each sentence lies

  [[nodiscard]] std::size_t chunks() const { return pcm.size() / 6400; }
  [[nodiscard]] std::string chunk(std::size_t seq) const;  // base64, for audio_chunk()
  [[nodiscard]] std::string text() const;                  // all sentences
};
SpokenTrack spoken_track(const std::string& voice, const std::vector<std::string>& sentences, int pause_ms = 1200);

// Word error rate of a hypothesis against a reference: word edits over reference words,
// case and punctuation ignored.
double word_error_rate(const std::string& reference, const std::string& hypothesis);

}  // namespace kestova::test
