#include "shell/reveal_item.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace kestova::shell {
namespace {

// Where the desktop would be asked to open a folder: Qt hands file URLs to this object
// instead of the desktop's opener.
class FolderOpener final : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
  Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
};

class RevealItem : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    QFile file(file_path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener_, "open");
  }
  void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  [[nodiscard]] QString file_path() const { return folder_.filePath(QStringLiteral("meeting 1.wav")); }

  QTemporaryDir folder_;
  FolderOpener opener_;
};

TEST_F(RevealItem, WithoutASessionBusOpensTheFolder) {
  const QDBusConnection no_bus =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
  ASSERT_FALSE(no_bus.isConnected());
  const ShellStatus status = reveal_item(file_path().toStdString(), no_bus);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(opener_.opened, QList<QUrl>{QUrl::fromLocalFile(folder_.path())});
}

TEST_F(RevealItem, AMissingFileIsAnErrorAndNothingOpens) {
  const std::string missing = folder_.filePath(QStringLiteral("gone.wav")).toStdString();
  const ShellStatus status = reveal_item(missing, QDBusConnection(QStringLiteral("reveal-test-not-connected")));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "No such file: " + missing);
  EXPECT_TRUE(opener_.opened.isEmpty());
}

}  // namespace
}  // namespace kestova::shell

#include "reveal_item_test.moc"
