/*
 * Starts the service binary as a child process, gives tests blocking clients for it and builds the
 * audio they send. Children go through spawn(): Service keeps the process running and learns its
 * port from the first output line, while run_program() collects the output until the process ends.
 * That port is what the HTTP helpers, RawConnection and WsClient connect to on the loopback
 * address. WsClient runs its event loop only inside its own calls, so frames are received while a
 * test waits or sends. The audio helpers share one format, 16 kHz mono 16-bit samples, sent in
 * chunks of 6400 bytes.
 */
#include "service_client.hpp"

#include "common/crypto.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kestova::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Holds the parent's ends of both pipes. Whoever calls spawn() has to close them and reap the pid.
struct Child {
  int pid = -1;
  int out_fd = -1;  // child's stdout
  int in_fd = -1;   // child's stdin
};

// Forks and replaces the child with the program, its stdin and stdout tied to pipes; stderr stays
// the parent's. A descriptor_limit of 0 keeps the inherited limits. A program that cannot be
// executed does not throw here but shows up as exit code 127.
Child spawn(std::string program, const std::vector<std::string>& args, std::size_t descriptor_limit = 0) {
  int out[2], in[2];
  if (::pipe(out) != 0 || ::pipe(in) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Set in the child, so the test process keeps its own limit; resource limits survive execv.
    if (descriptor_limit > 0) {
      const rlimit limit{rlim_t(descriptor_limit), rlim_t(descriptor_limit)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(in[0], STDIN_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::close(in[0]);
    ::close(in[1]);
    std::vector<char*> argv;
    argv.push_back(program.data());
    // execv wants mutable char pointers and args is const, so argv points into this copy, which
    // must stay alive until the call.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed. _Exit skips the exit handlers and stream buffers copied from
    // the parent, which would otherwise run or be written twice.
    std::_Exit(127);
  }
  ::close(out[1]);
  ::close(in[0]);
  // The child's ends are closed in the parent by now; with out[1] still open here, reading the
  // child's output would never reach its end.
  return {pid, out[0], in[1]};
}

// Reads byte by byte so that nothing after the newline is consumed. End of input also ends the
// line, so a child that exits without printing gives an empty string.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1) {
    if (c == '\n') break;
    line.push_back(c);
  }
  return line;
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X characters, so it needs a mutable string and path_
  // is taken from it afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "kestova-service-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal without throwing, as a destructor must
  // not.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Service::Service(std::vector<std::string> extra_args)
    : owned_dir_(std::make_unique<TempDir>()), args_(std::move(extra_args)) {
  data_dir_ = owned_dir_->path() / "data";
  start();
}

// The folder belongs to the caller and owned_dir_ stays null, so the data outlives this object and
// another Service can be started on it.
Service::Service(std::filesystem::path data_dir, std::vector<std::string> extra_args)
    : data_dir_(std::move(data_dir)), args_(std::move(extra_args)) {
  start();
}

Service::Service(std::vector<std::string> extra_args, std::size_t descriptor_limit)
    : owned_dir_(std::make_unique<TempDir>()), args_(std::move(extra_args)), descriptor_limit_(descriptor_limit) {
  data_dir_ = owned_dir_->path() / "data";
  start();
}

// Runs before the members are destroyed, so the process has ended when owned_dir_ removes its
// folder.
Service::~Service() { stop(); }

// Launches the process and returns once it has announced its address, so callers can connect right
// away. Port 0 asks for a free port, and a restart may therefore change port().
void Service::start() {
  std::vector<std::string> args = {"--port", "0", "--data", data_dir_.string()};
  args.insert(args.end(), args_.begin(), args_.end());
  Child child = spawn(KESTOVA_SERVICE_BINARY, args, descriptor_limit_);
  ::close(child.in_fd);
  // Blocks until the service prints its first line or closes its stdout, which also happens when
  // it exits early.
  const std::string line = read_line(child.out_fd);
  ::close(child.out_fd);
  // Stored before the line is checked, because stop() needs it to end and reap a child that
  // printed something else.
  pid_ = child.pid;
  const std::string prefix = "listening on http://127.0.0.1:";
  if (!line.starts_with(prefix)) {
    stop();
    throw std::runtime_error("service did not start: \"" + line + "\"");
  }
  port_ = std::uint16_t(std::stoi(line.substr(prefix.size())));
}

void Service::stop() {
  // Makes repeated calls harmless, as the destructor follows an explicit stop(). It also keeps -1
  // away from kill(), where it would address every process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool Service::stop_within(std::chrono::seconds limit) {
  if (pid_ <= 0) return true;
  ::kill(pid_, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs; its pid, once reaped, or -1 on an
  // error ends the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      // The blocking wait after SIGKILL has reaped the child, so no zombie remains and the
      // destructor has nothing left to stop.
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
  return true;
}

RawConnection::RawConnection(std::uint16_t port) {
  // SOCK_CLOEXEC keeps children started later from inheriting the socket, which would hold the
  // connection open after it is closed here.
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("cannot open a socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("cannot connect to the service");
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

void RawConnection::set_send_timeout(std::chrono::milliseconds timeout) {
  timeval tv{};
  // Splits the timeout into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
  tv.tv_sec = time_t(timeout.count() / 1000);
  tv.tv_usec = suseconds_t(timeout.count() % 1000 * 1000);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The kernel may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
// turns a write to a closed connection into an error instead of a SIGPIPE that would end the test
// program.
bool RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

bool RawConnection::receive_for(std::chrono::milliseconds timeout, std::string& out) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Recomputed in each round, so a service that keeps sending cannot stretch the wait. Less than
    // a whole millisecond left counts as time-out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0) return false;
    char buf[8192];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    // Zero is an orderly close and a negative result an error such as a reset; both count as
    // closed.
    if (n <= 0) return true;
    out.append(buf, std::size_t(n));
  }
}

std::string RawConnection::read_for(std::chrono::milliseconds timeout) {
  std::string out;
  receive_for(timeout, out);
  return out;
}

bool RawConnection::closed_within(std::chrono::milliseconds timeout) {
  // Data that arrives first has to be read away, because the close only shows up behind it.
  std::string ignored;
  return receive_for(timeout, ignored);
}

double cpu_seconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself contain spaces or parentheses, so parsing starts
  // after the last one, at field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / double(::sysconf(_SC_CLK_TCK));
}

std::size_t resident_kib(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6));
  return 0;
}

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& stdin_text) {
  Child child = spawn(program, args);
  (void)!::write(child.in_fd, stdin_text.data(), stdin_text.size());
  ::close(child.in_fd);
  ProcessResult r;
  char buf[4096];
  // Reads to the end of the output before waiting, since a child blocked on a full pipe would
  // never exit.
  for (ssize_t n; (n = ::read(child.out_fd, buf, sizeof buf)) > 0;) r.out.append(buf, std::size_t(n));
  ::close(child.out_fd);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  // A child ended by a signal has no exit code and reports -1.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

ProcessResult run_service_command(const std::vector<std::string>& args, const std::string& stdin_text) {
  return run_program(KESTOVA_SERVICE_BINARY, args, stdin_text);
}

HttpResult http(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                const std::map<std::string, std::string>& headers) {
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  stream.socket().set_option(tcp::no_delay(true));
  stream.expires_after(std::chrono::seconds(30));
  bhttp::request<bhttp::string_body> req(bhttp::string_to_verb(method), target, 11);
  req.set(bhttp::field::host, "127.0.0.1");
  for (const auto& [k, v] : headers) req.set(k, v);
  if (!body.empty()) {
    // The lookup is case-sensitive, so a caller replaces the JSON default with exactly this
    // spelling.
    if (!headers.count("Content-Type")) req.set(bhttp::field::content_type, "application/json");
    req.body() = body;
  }
  // Derives Content-Length from the body, so it has to follow the body assignment.
  req.prepare_payload();
  beast::error_code ec;
  bhttp::write(stream, req, ec);  // may fail when the service refuses a large body early
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  // Runs even after a failed write and overwrites its error, so an answer sent before the whole
  // body was taken still reaches the test.
  bhttp::read(stream, buffer, parser, ec);
  HttpResult out;
  // Status 0 tells the caller that no complete header arrived. With the header in, a body cut
  // short is still returned as far as it was read.
  if (ec && !parser.is_header_done()) return out;
  const auto& res = parser.get();
  out.status = res.result_int();
  out.body = res.body();
  for (const auto& f : res) {
    std::string name(f.name_string());
    for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Lower-case keys are what HttpResult::header() looks up; of repeated headers the last value
    // stays.
    out.headers[name] = std::string(f.value());
  }
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  return out;
}

HttpResult get(std::uint16_t port, const std::string& target, const std::string& token) {
  std::map<std::string, std::string> headers;
  if (!token.empty()) headers["Authorization"] = "Bearer " + token;
  return http(port, "GET", target, "", headers);
}

std::optional<long> probe_ms(std::uint16_t port, const std::string& from) {
  // Started before the socket is opened, so the result includes the time to get the connection
  // accepted.
  const auto start = std::chrono::steady_clock::now();
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  beast::error_code ec;
  stream.expires_after(std::chrono::seconds(10));
  stream.socket().open(tcp::v4());
  stream.socket().bind(tcp::endpoint(net::ip::make_address(from), 0), ec);
  if (ec) return std::nullopt;
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return std::nullopt;
  bhttp::request<bhttp::empty_body> req(bhttp::verb::get, "/api/v1/meeting-companion/meetings", 11);
  req.set(bhttp::field::host, "127.0.0.1");
  bhttp::write(stream, req, ec);
  beast::flat_buffer buffer;
  bhttp::response<bhttp::string_body> res;
  bhttp::read(stream, buffer, res, ec);
  // Any status other than 401 counts as no answer, so a refusal for another reason is not taken
  // for a quick reply.
  if (ec || res.result_int() != 401) return std::nullopt;
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

HttpResult post(std::uint16_t port, const std::string& target, const json& body, const std::string& token) {
  std::map<std::string, std::string> headers;
  if (!token.empty()) headers["Authorization"] = "Bearer " + token;
  return http(port, "POST", target, body.dump(), headers);
}

HttpResult post_after_continue(std::uint16_t port, const std::string& target, const std::string& body,
                               const std::string& token, unsigned& interim_status) {
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  stream.expires_after(std::chrono::seconds(30));
  bhttp::request<bhttp::string_body> req(bhttp::verb::post, target, 11);
  req.set(bhttp::field::host, "127.0.0.1");
  req.set(bhttp::field::authorization, "Bearer " + token);
  req.set(bhttp::field::content_type, "application/json");
  req.set(bhttp::field::expect, "100-continue");
  req.body() = body;
  req.prepare_payload();
  // One serializer serves both writes: it remembers that the header has gone out, so the second
  // write sends just the body.
  bhttp::request_serializer<bhttp::string_body> serializer(req);
  bhttp::write_header(stream, serializer);
  // Shared by both reads, because bytes of the final answer may already have been read along with
  // the interim one.
  beast::flat_buffer buffer;
  bhttp::response<bhttp::empty_body> interim;
  bhttp::read(stream, buffer, interim);
  interim_status = interim.result_int();
  // Sent whatever the interim status was; the caller judges interim_status. The returned headers
  // stay empty.
  bhttp::write(stream, serializer);
  bhttp::response<bhttp::string_body> res;
  bhttp::read(stream, buffer, res);
  return {res.result_int(), res.body(), {}};
}

std::string test_login(std::uint16_t port, const std::string& username) {
  const auto r = post(port, "/api/public/auth/test-login", {{"username", username}});
  if (r.status != 200) throw std::runtime_error("test-login failed: " + r.body);
  // The token lies under "data" here, while /dev/token returns it at the top level.
  return r.body_json()["data"]["token"].get<std::string>();
}

std::string mint_token(std::uint16_t port, const std::string& username, std::int64_t expires_in,
                       std::int64_t issued_ago) {
  const auto r =
      post(port, "/dev/token", {{"username", username}, {"expires_in", expires_in}, {"issued_ago", issued_ago}});
  if (r.status != 200) throw std::runtime_error("token mint failed: " + r.body);
  return r.body_json()["token"].get<std::string>();
}

// The connection state that the read handler shares with the methods. ws is built on ioc, so ioc
// must be declared first. No lock is needed, as handlers run only on the thread that calls into
// WsClient.
struct WsClient::Impl {
  net::io_context ioc;
  websocket::stream<beast::tcp_stream> ws{ioc};
  beast::flat_buffer buffer;
  std::deque<std::string> frames;
  bool is_closed = false;
  int code = 0;

  // Queues one message and starts the next read from its own handler, so there is never more than
  // one read at a time. An error ends the chain, and code stays 0 unless a close frame gave a
  // reason.
  void read() {
    ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
      if (ec) {
        is_closed = true;
        code = ws.reason().code;
        return;
      }
      frames.push_back(beast::buffers_to_string(buffer.data()));
      // Without this the next message would be appended to the one just queued.
      buffer.consume(buffer.size());
      read();
    });
  }
};

WsClient::WsClient() : impl_(std::make_unique<Impl>()) {}

WsClient::~WsClient() {
  beast::error_code ec;
  // Closing the socket makes the outstanding read finish with an error. Running the loop once more
  // lets that handler, which points to Impl, complete while Impl still exists.
  beast::get_lowest_layer(impl_->ws).socket().close(ec);
  impl_->ioc.restart();
  impl_->ioc.run_for(std::chrono::milliseconds(200));
}

bool WsClient::connect(std::uint16_t port, const std::string& target) {
  beast::error_code ec;
  beast::get_lowest_layer(impl_->ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return false;
  beast::get_lowest_layer(impl_->ws).socket().set_option(tcp::no_delay(true), ec);
  impl_->ws.handshake("127.0.0.1:" + std::to_string(port), target, ec);
  if (ec) return false;
  // Only starts the read; nothing is queued until a later call runs the loop.
  impl_->read();
  return true;
}

void WsClient::send(const std::string& text) {
  bool done = false;
  impl_->ws.text(true);
  // net::buffer refers to the text without copying it, so the call keeps running the loop for the
  // write to finish. Frames arriving meanwhile are queued.
  impl_->ws.async_write(net::buffer(text), [&](beast::error_code, std::size_t) { done = true; });
  impl_->ioc.restart();
  while (!done && impl_->ioc.run_one_for(std::chrono::seconds(5))) {
  }
}

std::optional<json> WsClient::next(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Frames already queued are handed out first, even after the connection closed or with a zero
  // timeout.
  while (impl_->frames.empty() && !impl_->is_closed) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds(0)) break;
    // A context that has run out of work stays stopped, and run_one_for would return at once
    // without a restart.
    impl_->ioc.restart();
    impl_->ioc.run_one_for(left);
  }
  if (impl_->frames.empty()) return std::nullopt;
  std::string text = std::move(impl_->frames.front());
  impl_->frames.pop_front();
  json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return json{{"_raw", text}};
  return parsed;
}

std::optional<json> WsClient::next_of_type(const std::string& type, std::chrono::milliseconds timeout) {
  // One deadline covers all skipped frames, which are taken off the queue and lost to later calls.
  // Unlike next(), a zero timeout returns nothing even when a frame is queued.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return std::nullopt;
    auto frame = next(left);
    if (!frame) return std::nullopt;
    if (frame->value("type", "") == type) return frame;
  }
}

std::vector<json> WsClient::drain(std::chrono::milliseconds window) {
  std::vector<json> out;
  const auto deadline = std::chrono::steady_clock::now() + window;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) break;
    auto frame = next(left);
    // Also reached when the connection closes, so the call can return before the window is over.
    if (!frame) break;
    out.push_back(std::move(*frame));
  }
  return out;
}

// Shows the state after the last call that ran the loop; polling this alone never notices a close.
bool WsClient::closed() const { return impl_->is_closed; }
int WsClient::close_code() const { return impl_->code; }

void WsClient::close() {
  bool done = false;
  impl_->ws.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
  impl_->ioc.restart();
  while (!done && impl_->ioc.run_one_for(std::chrono::seconds(2))) {
  }
}

std::string live_socket_target(const std::string& token) {
  // The token goes into the query unescaped, so it must consist of URL-safe characters.
  return "/api/v1/meeting-companion/ws" + (token.empty() ? std::string() : "?access_token=" + token);
}

std::string pcm_chunk_base64(double amplitude, double frequency, std::size_t offset) {
  std::string bytes(6400, '\0');
  for (std::size_t i = 0; i < 3200; ++i) {
    // offset counts samples, so passing 3200 for the second block continues the wave without a
    // jump. 3200 samples at 16000 per second last 200 ms.
    const double v = amplitude * std::sin(2 * M_PI * frequency * double(offset + i) / 16000.0);
    const auto s = std::int16_t(std::lround(v * 32767));
    // Low byte first: the sample -2 is 0xFFFE and becomes FE FF. An amplitude up to 1.0 keeps
    // samples within 16 bits.
    bytes[2 * i] = char(std::uint16_t(s) & 0xFF);
    bytes[2 * i + 1] = char(std::uint16_t(s) >> 8);
  }
  return crypto::base64_encode(bytes);
}

void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  // Integers are written in the machine's byte order, which matches WAV on little-endian hosts.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t data = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // Counts everything after this field: 36 header bytes plus the samples. 16000 samples give 32000
  // data bytes and a value of 32036.
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(16000);
  u32(32000);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(data));
}

std::string read_wav_pcm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto pos = bytes.find("data");
  if (pos == std::string::npos || pos + 8 > bytes.size())
    throw std::runtime_error(path.string() + " is not a PCM WAV file");
  // Skips the tag and its four-byte size, then takes everything to the end of the file. The size
  // and the format fields are not checked.
  return bytes.substr(pos + 8);
}

std::string spoken_pcm(const std::string& voice, const std::string& text) {
  // The script prints the path of the WAV file, and trailing newlines are stripped before it is
  // opened.
  auto made = run_program(KESTOVA_MAKE_SPEECH, {KESTOVA_SPEECH_CACHE, voice, text}, "");
  while (!made.out.empty() && made.out.back() == '\n') made.out.pop_back();
  if (made.exit_code != 0 || made.out.empty())
    throw std::runtime_error("make_speech.sh could not speak \"" + text +
                             "\" (are festival, its voices and sox installed?)");
  return read_wav_pcm(made.out);
}

SpokenTrack spoken_track(const std::string& voice, const std::vector<std::string>& sentences, int pause_ms) {
  // One millisecond is 16 samples of 2 bytes, hence 32 bytes.
  const auto silence = [](int ms) { return std::string(std::size_t(ms) * 32, '\0'); };
  SpokenTrack t;
  t.pcm = silence(600);
  for (const auto& text : sentences) {
    // After the 600 ms lead-in, a first sentence of 48000 bytes spans 600 to 2100 ms; with a pause
    // of 1200 ms the next one starts at 3300.
    const std::int64_t at = std::int64_t(t.pcm.size() / 32);
    t.pcm += spoken_pcm(voice, text);
    t.spans_ms.emplace_back(at, std::int64_t(t.pcm.size() / 32));
    t.pcm += silence(pause_ms);
    t.sentences.push_back(text);
  }
  // Rounds up to whole chunks, so chunks() loses no tail: 105600 bytes are 16.5 chunks and grow to
  // 108800, which is 17.
  t.pcm.resize((t.pcm.size() + 6399) / 6400 * 6400, '\0');
  return t;
}

std::string SpokenTrack::chunk(std::size_t seq) const {
  // The view avoids copying the whole track for each chunk. seq must be below chunks().
  return crypto::base64_encode(std::string_view(pcm).substr(seq * 6400, 6400));
}

std::string SpokenTrack::text() const {
  std::string all;
  for (const auto& s : sentences) all += s + " ";
  return all;
}

double word_error_rate(const std::string& reference, const std::string& hypothesis) {
  auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    // The added space ends the last word, which would otherwise not be stored. Apostrophes stay
    // inside words, so "don't" is one word.
    for (char c : text + " ") {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'')
        w.push_back(char(std::tolower(static_cast<unsigned char>(c))));
      else if (!w.empty())
        out.push_back(std::exchange(w, {}));
    }
    return out;
  };
  const auto ref = words(reference), hyp = words(hypothesis);
  if (ref.empty()) return hyp.empty() ? 0.0 : 1.0;
  // Edit distance with a single row: before round i, row[j] holds the edits between the first i-1
  // reference words and the first j hypothesis words.
  std::vector<std::size_t> row(hyp.size() + 1);
  for (std::size_t j = 0; j <= hyp.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= ref.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= hyp.size(); ++j) {
      // Takes the cheapest of a missing word, an extra word, and a match or replacement. diagonal
      // keeps the previous row's value at j-1, which row[j - 1] no longer holds.
      const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  // "the cat sat" against "the cat sat down" is one edit over three words, 0.33. Many extra words
  // can push the rate above 1.
  return double(row[hyp.size()]) / double(ref.size());
}

json audio_chunk(const std::string& meeting_id, const std::string& track, std::int64_t seq, const std::string& data) {
  // The timestamp follows from seq at 200 ms per chunk, so seq 5 starts at 1000 ms.
  return {
      {"type", "audio.chunk"}, {"meeting_id", meeting_id}, {"track", track}, {"seq", seq}, {"timestamp_ms", seq * 200},
      {"data", data}};
}

}  // namespace kestova::test
