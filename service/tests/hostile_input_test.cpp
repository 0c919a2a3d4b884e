// Requests built to exhaust the service: deep JSON, many idle connections, large bodies
// before sign-in. Each shows the attack refused while the service keeps answering.
#include "service_client.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

namespace kestova::test {
namespace {

std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

std::string nested_object_body(int depth) {
  std::string inner = "1";
  for (int i = 1; i < depth; ++i) inner = "{\"a\":" + inner + "}";
  return "{\"meeting_id\":\"1\",\"x\":" + inner + "}";
}

TEST(HostileJson, DeepNestingIsRefusedWithoutBuildingIt) {
  Service svc;
  const std::string token = test_login(svc.port(), "deep");
  const std::map<std::string, std::string> auth = {{"Authorization", "Bearer " + token}};
  const std::string detail = "/api/v1/meeting-companion/meetings/detail";
  // 32 levels in all are taken (the meeting then simply does not exist); 33 are not.
  EXPECT_EQ(http(svc.port(), "POST", detail, nested_object_body(32), auth).status, 404u);
  const auto deep = http(svc.port(), "POST", detail, nested_object_body(33), auth);
  EXPECT_EQ(deep.status, 400u);
  EXPECT_NE(deep.body.find("nested too deeply"), std::string::npos) << deep.body;

  // Just under 10 MiB of "[": refused unread on a route open to anyone, refused at the depth
  // limit on a signed-in one.
  const std::size_t before = resident_kib(svc.pid());
  const std::string brackets(10 * 1024 * 1024 - 16, '[');
  EXPECT_EQ(http(svc.port(), "POST", "/api/auth/login", brackets).status, 413u);
  EXPECT_EQ(http(svc.port(), "POST", detail, brackets, auth).status, 400u);
  EXPECT_LT(resident_kib(svc.pid()), before + 100 * 1024);
  ASSERT_TRUE(probe_ms(svc.port()).has_value());

  WsClient ws;
  ASSERT_TRUE(ws.connect(svc.port(), live_socket_target(token)));
  ws.send("{\"type\":\"meeting.start\",\"x\":" + nested(64) + "}");
  const auto error = ws.next_of_type("error");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ((*error)["code"], "bad_message") << error->dump();
}

std::string request_head(const std::string& method, const std::string& target, std::size_t content_length,
                         const std::string& token = "") {
  std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + "Content-Length: " + std::to_string(content_length) + "\r\n\r\n";
}

unsigned status_of(const std::string& response) {
  return response.starts_with("HTTP/1.1 ") ? unsigned(std::stoi(response.substr(9, 3))) : 0u;
}

// A client text frame (masked with a zero key, which leaves the payload as it is).
std::string ws_text_frame(const std::string& payload) {
  std::string frame = "\x81";
  const int length_bytes = payload.size() < 126 ? 0 : payload.size() <= 0xffff ? 2 : 8;
  frame.push_back(char(0x80 | (length_bytes == 0 ? int(payload.size()) : length_bytes == 2 ? 126 : 127)));
  for (int shift = 8 * (length_bytes - 1); shift >= 0; shift -= 8)
    frame.push_back(char((payload.size() >> shift) & 0xff));
  frame.append(4, '\0');  // a zero mask
  return frame + payload;
}

// The request that opens the live socket, as a client would send it by hand.
std::string live_socket_upgrade(const std::string& token) {
  return "GET " + live_socket_target(token) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
         "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A client that never reads what the socket sends, flooding it with messages that each
// earn an error naming their (1 MiB) type: neither the answers nor the service grow.
TEST(HostileWebSocket, AClientThatNeverReadsCannotGrowTheService) {
  Service svc;
  const std::string token = test_login(svc.port(), "flood");
  RawConnection ws(svc.port());
  ASSERT_TRUE(ws.send(live_socket_upgrade(token)));
  ASSERT_TRUE(ws.read_for(std::chrono::milliseconds(500)).starts_with("HTTP/1.1 101"));
  const std::size_t before = resident_kib(svc.pid());
  ws.set_send_timeout(std::chrono::seconds(3));
  const std::string frame = ws_text_frame("{\"type\":\"" + std::string(1000 * 1000, 'x') + "\"}");
  for (int i = 0; i < 150 && ws.send(frame); ++i) {
  }
  EXPECT_LT(resident_kib(svc.pid()), before + 64 * 1024);
  const auto ms = probe_ms(svc.port());
  ASSERT_TRUE(ms.has_value());
  EXPECT_LT(*ms, 1000);

  WsClient reader;
  ASSERT_TRUE(reader.connect(svc.port(), live_socket_target(token)));
  reader.send("{\"type\":\"" + std::string(100 * 1000, 'y') + "\"}");
  const auto error = reader.next_of_type("error");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ((*error)["code"], "unsupported_type");
  EXPECT_LT((*error)["message"].get<std::string>().size(), 200u);
}

TEST(HostileWebSocket, FramesSentWithTheUpgradeRequestAreRead) {
  Service svc;
  const std::string token = test_login(svc.port(), "eager");
  RawConnection ws(svc.port());
  ASSERT_TRUE(ws.send(live_socket_upgrade(token) + ws_text_frame(R"({"type":"meeting.start","language":"en"})")));
  const std::string answer = ws.read_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 101")) << answer;
  EXPECT_NE(answer.find("\"meeting.started\""), std::string::npos) << answer;
}

// Large bodies are only read for callers with a valid token; everyone else is answered
// from the header alone.
TEST(HostileConnections, BodiesAreRefusedBeforeTheyAreRead) {
  Service svc;
  const std::string token = test_login(svc.port(), "bodies");
  const std::string list = "/api/v1/meeting-companion/meetings/detail";
  struct Case {
    std::string head;
    unsigned status;
  };
  const Case cases[] = {
      {request_head("POST", list, 10 * 1024 * 1024), 401},
      {request_head("POST", list, 10 * 1024 * 1024, "not-a-token"), 401},
      {request_head("POST", "/api/auth/login", 1024 * 1024), 413},
      {request_head("POST", "/no/such/route", 1024 * 1024), 413},
      {request_head("POST", list, 10 * 1024 * 1024 + 1, token), 413},
  };
  for (const auto& c : cases) {
    RawConnection conn(svc.port());
    ASSERT_TRUE(conn.send(c.head));
    const std::string answer = conn.read_for(std::chrono::seconds(5));
    EXPECT_EQ(status_of(answer), c.status) << c.head << answer;
  }
  // A hundred strangers each announcing 10 MiB hold no memory.
  const std::size_t before = resident_kib(svc.pid());
  std::vector<std::unique_ptr<RawConnection>> strangers;
  for (int i = 0; i < 100; ++i) {
    strangers.push_back(std::make_unique<RawConnection>(svc.port()));
    strangers.back()->send(request_head("POST", list, 10 * 1024 * 1024) + std::string(64 * 1024, 'x'));
  }
  for (auto& s : strangers) EXPECT_EQ(status_of(s->read_for(std::chrono::seconds(5))), 401u);
  EXPECT_LT(resident_kib(svc.pid()), before + 64 * 1024);
}

// Slow peers: a header that never ends is cut off, and a flood of idle connections from
// one address leaves room for everyone else.
TEST(HostileConnections, SlowAndIdleConnectionsAreCappedAndCutOff) {
  Service svc;
  RawConnection trickle(svc.port());
  ASSERT_TRUE(trickle.send("GET /api/v1/meeting-companion/meetings HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  EXPECT_TRUE(trickle.closed_within(std::chrono::seconds(30)));

  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawConnection>(svc.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::size_t refused = 0;
  for (auto& c : idle)
    if (status_of(c->read_for(std::chrono::milliseconds(5))) == 503u) ++refused;
  EXPECT_GE(refused, 300u - 256u);
  for (int i = 0; i < 5; ++i) {
    const auto ms = probe_ms(svc.port(), "127.0.0.2");
    ASSERT_TRUE(ms.has_value());
    EXPECT_LT(*ms, 1000);
  }
}

// Far more connections than descriptors: the extra ones are refused, the service does
// not spin on failing accepts, and it keeps answering.
TEST(HostileConnections, DescriptorLimitIsNeverReached) {
  Service svc(std::vector<std::string>{"--test-hooks"}, 64);
  std::vector<std::unique_ptr<RawConnection>> conns;
  for (int i = 0; i < 150; ++i) conns.push_back(std::make_unique<RawConnection>(svc.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double cpu_before = cpu_seconds(svc.pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_LT(cpu_seconds(svc.pid()) - cpu_before, 1.0);
  const auto ms = probe_ms(svc.port(), "127.0.0.3");
  ASSERT_TRUE(ms.has_value());
  EXPECT_LT(*ms, 1000);
}

// Password hashing runs on the work pool: a burst of sign-in attempts does not hold the
// threads that answer everyone else, and repeated failures for a name are held back.
TEST(HostileConnections, SignInBurstsLeaveTheServiceAnswering) {
  Service svc;
  std::vector<std::future<unsigned>> attempts;
  for (int i = 0; i < 8; ++i)
    attempts.push_back(std::async(std::launch::async, [&] {
      return post(svc.port(), "/api/auth/login", {{"username", "nobody"}, {"password", "guess"}}).status;
    }));
  const auto ms = probe_ms(svc.port());
  ASSERT_TRUE(ms.has_value());
  EXPECT_LT(*ms, 1000);
  for (auto& a : attempts) {
    const unsigned status = a.get();
    EXPECT_TRUE(status == 401u || status == 429u || status == 503u) << status;
  }
  // Past a handful of failures the name has to wait, the wait growing with each failure.
  for (int i = 0; i < 6; ++i) post(svc.port(), "/api/auth/login", {{"username", "nobody"}, {"password", "guess"}});
  const auto held = post(svc.port(), "/api/auth/login", {{"username", "nobody"}, {"password", "guess"}});
  EXPECT_EQ(held.status, 429u) << held.body;
  EXPECT_FALSE(held.header("retry-after").empty());
}

// Attempts side by side are counted before their passwords are hashed: a burst gets no more
// guesses than the same attempts one after another (five free failures and the one that starts
// the wait).
TEST(HostileConnections, AParallelBurstGetsNoMoreGuessesThanASequence) {
  Service svc;
  std::vector<std::future<unsigned>> attempts;
  for (int i = 0; i < 8; ++i)
    attempts.push_back(std::async(std::launch::async, [&] {
      return post(svc.port(), "/api/auth/login", {{"username", "burst"}, {"password", "guess"}}).status;
    }));
  int checked = 0;
  for (auto& a : attempts) {
    const unsigned status = a.get();
    EXPECT_TRUE(status == 401u || status == 429u || status == 503u) << status;
    if (status == 401u) ++checked;
  }
  EXPECT_LE(checked, 6) << "passwords checked in the burst";
  EXPECT_EQ(post(svc.port(), "/api/auth/login", {{"username", "burst"}, {"password", "guess"}}).status, 429u);
}

TEST(DataFolder, IsOwnerOnlyAtEveryStart) {
  TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  std::filesystem::permissions(data, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
  Service svc(data, {});
  EXPECT_EQ(std::filesystem::status(data).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace kestova::test
