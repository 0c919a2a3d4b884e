#include "shell/reveal_item.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDesktopServices>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "kestova_api/support/environment_scope.h"
#include "shell/folder_handler.h"
#include "support/temp_home.h"

namespace kestova::shell {
namespace {

// Where the desktop would be asked to open a folder: Qt hands file URLs to this object
// instead of the desktop's opener.
class FolderOpener final : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
  // Qt calls the handler by its name, so the method has to be invokable and match the "open" given
  // to setUrlHandler.
  Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
};

// A file manager on the session bus: it answers ShowItems on its own thread (the caller
// blocks on the main thread) and writes down what it was asked to show.
class FileManagerStandIn final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  explicit FileManagerStandIn(bool fails) : fails_(fails) {}

  [[nodiscard]] QStringList shown() {
    // The test reads the list on the main thread while the slot fills it on another, so both take
    // the lock.
    QMutexLocker lock(&mutex_);
    return shown_;
  }

 public slots:
  void ShowItems(const QStringList& uris, const QString& startup_id) {
    Q_UNUSED(startup_id);
    if (fails_) {
      // Sends the error as the reply to the current call; Qt then sends no normal reply when the
      // slot returns.
      sendErrorReply(QDBusError::Failed, QStringLiteral("no window"));
      return;
    }
    QMutexLocker lock(&mutex_);
    shown_.append(uris);
  }

 private:
  bool fails_;
  QMutex mutex_;
  QStringList shown_;
};

// A private session bus for one test: its own dbus-daemon on a socket in a temporary folder.
class PrivateBus {
 public:
  PrivateBus() {
    // With --nofork the daemon stays a child of this process, so the destructor can stop it. It
    // prints its address on standard output, where the next step reads it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--address=unix:path=") + folder_.filePath(QStringLiteral("bus"))});
    // The printed address means that the daemon is listening. If nothing comes within 5 seconds
    // the address stays empty, which the test checks before it connects.
    if (daemon_.waitForReadyRead(5000)) address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
  [[nodiscard]] const QString& address() const { return address_; }

 private:
  // Declared before the daemon so that the folder with the socket is removed after the process is
  // gone.
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
};

class RevealItem : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, and this function runs for the derived suite
    // as well, so a static local is used. The argument count and array are static too, because Qt
    // keeps referring to them.
    static QCoreApplication app(argc, argv);
  }

  void SetUp() override {
    // The desktop's defaults come only from this test's folders.
    environment_.set("XDG_DATA_DIRS", (home_.root() / "system-data").string());
    environment_.set("XDG_CONFIG_DIRS", (home_.root() / "system-config").string());
    set_folder_handler("org.example.Files.desktop", "System;Utility;FileManager;");
    ASSERT_TRUE(folder_.isValid());
    QFile file(file_path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener_, "open");
  }
  void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  // The space in the name makes the tests cover a path that a URL may have to encode.
  [[nodiscard]] QString file_path() const { return folder_.filePath(QStringLiteral("meeting 1.wav")); }

  // Makes desktop entry `id` with `categories` the user's default application for folders.
  void set_folder_handler(const std::string& id, const std::string& categories) {
    const auto applications = home_.data_home() / "applications";
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(home_.root() / "config");
    std::ofstream(applications / id) << "[Desktop Entry]\nType=Application\nName=" << id
                                     << "\nExec=/bin/false %U\nCategories=" << categories << "\n";
    std::ofstream(home_.root() / "config" / "mimeapps.list")
        << "[Default Applications]\ninode/directory=" << id << "\n";
  }

  testing::TempHome home_;
  testing::EnvironmentScope environment_;
  QTemporaryDir folder_;
  FolderOpener opener_;
};

TEST_F(RevealItem, WithoutASessionBusOpensTheFolder) {
  const QDBusConnection no_bus =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
  ASSERT_FALSE(no_bus.isConnected());
  const ShellStatus status = reveal_item(file_path().toStdString(), no_bus);
  ASSERT_TRUE(status) << status.error();
  // The folder is opened, not the file, which could otherwise start a player.
  EXPECT_EQ(opener_.opened, QList<QUrl>{QUrl::fromLocalFile(folder_.path())});
}

struct BusCase {
  const char* name;
  bool file_manager_runs;
  bool file_manager_fails;
  // True just for the case where a file manager runs and does not fail; in the other two the
  // folder must be opened instead.
  bool shown_over_the_bus;
};

// Makes gtest print the name of a failing case instead of its raw bytes.
void PrintTo(const BusCase& c, std::ostream* os) { *os << c.name; }

class RevealItemOnABus : public RevealItem, public ::testing::WithParamInterface<BusCase> {};

TEST_P(RevealItemOnABus, ShowsTheFileInTheFileManagerElseOpensTheFolder) {
  const BusCase& c = GetParam();
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
  // Qt keeps connections by name, so each case needs its own names; a reused one could give back a
  // connection to an earlier daemon.
  const QString service_name = QStringLiteral("file-manager-") + QString::fromLatin1(c.name);
  QDBusConnection service = QDBusConnection::connectToBus(bus.address(), service_name);
  ASSERT_TRUE(service.isConnected());

  QThread file_manager_thread;
  // Built in all cases so that shown() can be asked later; in the "absent" case it is never put on
  // the bus and its list stays empty.
  auto file_manager = std::make_unique<FileManagerStandIn>(c.file_manager_fails);
  if (c.file_manager_runs) {
    file_manager_thread.start();
    // Slots run on the thread an object belongs to. Left on the main thread, ShowItems would wait
    // for a thread that is itself waiting for the reply.
    file_manager->moveToThread(&file_manager_thread);
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), file_manager.get(),
                                       QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so a caller that finds the name also
    // finds the object.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
  }

  // A second connection makes the call really travel through the daemon, as it would from another
  // process.
  const QDBusConnection caller = QDBusConnection::connectToBus(bus.address(), service_name + QStringLiteral("-caller"));
  const ShellStatus status = reveal_item(file_path().toStdString(), caller);
  ASSERT_TRUE(status) << status.error();

  const QStringList expected_shown{QUrl::fromLocalFile(file_path()).toString()};
  EXPECT_EQ(file_manager->shown(), c.shown_over_the_bus ? expected_shown : QStringList());
  const QList<QUrl> expected_opened{QUrl::fromLocalFile(folder_.path())};
  // Together with the check above this rules out both doing nothing and doing both.
  EXPECT_EQ(opener_.opened, c.shown_over_the_bus ? QList<QUrl>() : expected_opened);

  // Taken off the bus first, so no call can reach the object while its thread stops. The thread
  // must have ended before its QThread is destroyed; for a thread that never started, quit and
  // wait return at once.
  service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  file_manager_thread.quit();
  file_manager_thread.wait();
  QDBusConnection::disconnectFromBus(service_name);
  QDBusConnection::disconnectFromBus(service_name + QStringLiteral("-caller"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RevealItemOnABus,
                         ::testing::Values(BusCase{"answers", true, false, true}, BusCase{"fails", true, true, false},
                                           BusCase{"absent", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RevealItem, WithoutAFileManagerForFoldersStartsNothingAndNamesTheFolder) {
  const QDBusConnection no_bus =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
  set_folder_handler("chromium.desktop", "Network;WebBrowser;");
  const ShellStatus browser = reveal_item(file_path().toStdString(), no_bus);
  ASSERT_FALSE(browser);
  EXPECT_EQ(browser.error(), "No file manager is set up to show " + folder_.path().toStdString());

  std::filesystem::remove(home_.root() / "config" / "mimeapps.list");
  EXPECT_FALSE(reveal_item(file_path().toStdString(), no_bus));
  EXPECT_TRUE(opener_.opened.isEmpty());
}

TEST(FolderHandler, FindsTheDefaultHandlersEntryAndReadsItsCategories) {
  struct Case {
    const char* entry;
    bool file_manager;
  };
  for (const Case& c : {
           Case{"[Desktop Entry]\nName=Files\nCategories=GNOME;GTK;Utility;Core;FileManager;\n", true},
           Case{"[Desktop Entry]\r\nCategories = Qt;KDE;System;FileTools;FileManager\r\n", true},
           Case{"[Desktop Entry]\nCategories=Network;WebBrowser;\n", false},
           Case{"[Desktop Entry]\nName=FileManager\nCategories=Utility;\n", false},
           Case{"[Desktop Entry]\nCategories=Utility;\n[Desktop Action files]\nCategories=FileManager;\n", false},
           Case{"[Desktop Entry]\nCategoriesExtra=FileManager;\n", false},
           Case{"", false},
       }) {
    EXPECT_EQ(is_file_manager_entry(c.entry), c.file_manager) << c.entry;
  }

  testing::TempHome home;
  testing::EnvironmentScope environment;
  const auto system_data = home.root() / "system-data";
  environment.set("XDG_DATA_DIRS", "/nonexistent:" + system_data.string());
  std::filesystem::create_directories(system_data / "applications");
  std::ofstream(system_data / "applications" / "files.desktop") << "[Desktop Entry]\n";
  EXPECT_EQ(find_desktop_entry("files.desktop"), system_data / "applications" / "files.desktop");
  for (const char* absent : {"", "gone.desktop", "../applications/files.desktop", ".hidden.desktop"}) {
    EXPECT_EQ(find_desktop_entry(absent), std::nullopt) << absent;
  }
}

TEST_F(RevealItem, AMissingFileOrARelativePathIsAnErrorAndNothingOpens) {
  const std::string missing = folder_.filePath(QStringLiteral("gone.wav")).toStdString();
  // A name that was never connected gives a connection object that is not connected, so no daemon
  // is needed.
  const QDBusConnection not_connected(QStringLiteral("reveal-test-not-connected"));
  const ShellStatus gone = reveal_item(missing, not_connected);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "No such file: " + missing);
  const ShellStatus relative = reveal_item("meeting 1.wav", not_connected);
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "Not an absolute path: meeting 1.wav");
  // A missing bus normally leads to the folder being opened, so an empty list shows that the path
  // is checked before that fallback.
  EXPECT_TRUE(opener_.opened.isEmpty());
}

}  // namespace
}  // namespace kestova::shell

#include "reveal_item_test.moc"
