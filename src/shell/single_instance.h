#pragma once
// One running program per user. The first start listens on a local socket; a later start
// connects, hands over its arguments and working folder, waits for the receipt and ends.
// Both ends check that the other runs as the same user. A socket left behind by a program
// that died is replaced. Main thread only.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <string>
#include <vector>

class QLocalSocket;

namespace kestova::shell {

struct HandOverMessage {
  std::vector<std::string> arguments;
  std::string working_folder;
};

enum class StartRole { kRunning, kHandedOver };

class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  using Receiver = std::function<void(const HandOverMessage&)>;

  explicit SingleInstance(QString socket_path);

  // Hands `own` to the running instance (kHandedOver) or becomes the running instance.
  [[nodiscard]] std::expected<StartRole, std::string> claim(const HandOverMessage& own);
  // Called on the main thread with each later start's message, once the event loop runs.
  void on_hand_over(Receiver receiver) { receiver_ = std::move(receiver); }

 private:
  [[nodiscard]] std::expected<bool, std::string> hand_to_running(const HandOverMessage& own);
  [[nodiscard]] std::expected<void, std::string> listen();
  void accept();
  void read_from(QLocalSocket* socket);

  QString socket_path_;
  QLocalServer server_;
  Receiver receiver_;
};

// The message as it crosses the socket: one line of JSON. Nullopt for anything else.
[[nodiscard]] QByteArray encode_hand_over(const HandOverMessage& message);
[[nodiscard]] std::optional<HandOverMessage> decode_hand_over(const QByteArray& line);

}  // namespace kestova::shell
