/*
 * A start takes the lock file, tries to hand its message to a listener, and listens itself only
 * when nobody answers; the lock covers both steps. On the listening side a connection passes the
 * user check, delivers one line, gets the receipt, and its decoded message goes to the receiver.
 * The sender blocks until the receipt comes, so a hand-over needs the running program's event loop
 * to be turning.
 */
#include "shell/single_instance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <optional>

#include "lib/json.h"
#include "shell/instance_user.h"

namespace kestova::shell {
namespace {

// Anything longer than this is not a hand-over of this program.
constexpr qsizetype kMaxMessageBytes = 256 * 1024;
constexpr int kConnectMs = 2000;
constexpr int kReceiptMs = 5000;
// Longer than one connect wait plus one receipt wait, 2000 + 5000 = 7000 ms, which another start
// may spend holding the lock.
constexpr int kLockMs = 10000;
const QByteArray kReceipt = "ok\n";

std::string text_of(const QString& text) { return text.toStdString(); }

}  // namespace

QByteArray encode_hand_over(const HandOverMessage& message) {
  const Json json = {{"arguments", message.arguments}, {"workingFolder", message.working_folder}};
  // Without indentation the JSON stays on one line and newlines inside strings are escaped, so the
  // final '\n' can mark the end. Invalid UTF-8 is replaced instead of making dump throw.
  return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
}

std::optional<HandOverMessage> decode_hand_over(const QByteArray& line) {
  // With exceptions off, a syntax error gives a discarded value, which is no object and ends as
  // nullopt.
  const Json json = Json::parse(line.toStdString(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  // A missing member becomes null and then fails the type check below.
  const Json arguments = json.value("arguments", Json());
  const Json folder = json.value("workingFolder", Json());
  if (!arguments.is_array() || !folder.is_string()) return std::nullopt;
  HandOverMessage message{{}, folder.get<std::string>()};
  for (const Json& argument : arguments) {
    if (!argument.is_string()) return std::nullopt;
    message.arguments.push_back(argument.get<std::string>());
  }
  return message;
}

SingleInstance::SingleInstance(QString socket_path) : socket_path_(std::move(socket_path)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

std::expected<StartRole, std::string> SingleInstance::claim(const HandOverMessage& own) {
  // Two starts at the same moment take turns, so exactly one of them listens.
  QLockFile lock(socket_path_ + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockMs)) return std::unexpected("Cannot lock " + text_of(lock.fileName()));
  auto handed = hand_to_running(own);
  if (!handed) return std::unexpected(handed.error());
  if (*handed) return StartRole::kHandedOver;
  if (auto listening = listen(); !listening) return std::unexpected(listening.error());
  return StartRole::kRunning;
}

std::expected<bool, std::string> SingleInstance::hand_to_running(const HandOverMessage& own) {
  QLocalSocket socket;
  socket.connectToServer(socket_path_);
  // No connection means no running program, not an error: claim goes on to listen.
  if (!socket.waitForConnected(kConnectMs)) return false;
  if (!peer_is_current_user(socket.socketDescriptor())) {
    return std::unexpected(text_of(socket_path_) + " belongs to another user");
  }
  socket.write(encode_hand_over(own));
  if (!socket.waitForBytesWritten(kReceiptMs))
    return std::unexpected("Hand-over failed: " + text_of(socket.errorString()));
  // The receipt is 3 bytes and may arrive in pieces, so wait until that many are there.
  while (socket.bytesAvailable() < kReceipt.size()) {
    if (!socket.waitForReadyRead(kReceiptMs))
      return std::unexpected("The running program did not confirm the hand-over");
  }
  return true;
}

std::expected<void, std::string> SingleInstance::listen() {
  // Nobody answered on the socket: whatever is left there is from a program that ended.
  QLocalServer::removeServer(socket_path_);
  if (!server_.listen(socket_path_))
    return std::unexpected("Cannot listen on " + text_of(socket_path_) + ": " + text_of(server_.errorString()));
  return {};
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peer_is_current_user(socket->socketDescriptor())) {
      socket->abort();
      continue;
    }
    // A start that never finishes its message is dropped.
    QTimer::singleShot(kReceiptMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_from(socket); });
    // Data may have arrived before readyRead was connected, and no further signal need follow for
    // it.
    read_from(socket);
  }
}

void SingleInstance::read_from(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxMessageBytes) socket->abort();
    return;
  }
  const QByteArray line = socket->readLine(kMaxMessageBytes + 1);
  // The receipt confirms that a line arrived, not that it decodes, and the sender need not wait
  // for the receiver's work.
  socket->write(kReceipt);
  socket->flush();
  socket->disconnectFromServer();
  // Without a receiver the message is dropped, so on_hand_over belongs before the event loop
  // starts.
  if (auto message = decode_hand_over(line); message && receiver_) receiver_(*message);
}

}  // namespace kestova::shell
