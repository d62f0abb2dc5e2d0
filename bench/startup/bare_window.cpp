// The reference for the start-up benchmark: the least a Qt Widgets program
// does to put a window of the tool's size on the screen. No layout, no
// resources, no icon; one top-level widget with a title, shown, then the
// event loop. With the argument "edit" it also holds one edit box: the least
// a window with text pays, since the first text control loads the fonts.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(334, 298);
  window.setWindowTitle(QStringLiteral("Bare window"));
  if (argc > 1 && std::strcmp(argv[1], "edit") == 0) {
    (new QLineEdit(&window))->setGeometry(56, 8, 136, 24);
  }
  window.show();
  return QApplication::exec();
}
