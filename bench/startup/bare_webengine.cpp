// The yardstick for start-up time and memory: a bare Qt WebEngine window loading the same
// interface page from disk.  bench_bare_webengine PATH/TO/index.html
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QWebEngineView view;
  view.setWindowFlag(Qt::FramelessWindowHint);
  view.resize(400, 647);
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  view.show();
  return QApplication::exec();
}
