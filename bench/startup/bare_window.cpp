// The reference for the start-up benchmark: the least a Qt Widgets program
// does to put a window of the tool's size on the screen. No layout, no
// resources, no icon; one top-level widget with a title, shown, then the
// event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(334, 298);
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.show();
  return QApplication::exec();
}
