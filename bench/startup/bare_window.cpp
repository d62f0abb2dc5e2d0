// The reference for the start-up and memory benchmarks: the least a Qt
// Widgets program does to put a window of the tool's size on the screen. No
// layout, no resources, no icon; one top-level widget with a title, shown,
// then the event loop. With the argument "edit" it also holds one edit box:
// the least a window with text pays, since the first text control loads the
// fonts. With "form" it holds the form's label, edit box and button with
// their texts under the form's caption: what those texts cost on their own
// (a font for the CJK characters, the glyphs it draws).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstring>

#include "app/core/form.h"
#include "app/qt/qt_rect.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(334, 298);
  window.setWindowTitle(QStringLiteral("Bare window"));
  const bool form = argc > 1 && std::strcmp(argv[1], "form") == 0;
  if (form) {
    window.setWindowTitle(QString::fromStdString(Caption()));
    (new QLabel(QString::fromUtf8(kPromptLabel.text), &window))
        ->setGeometry(ToQRect(kPromptLabel.rect));
    (new QPushButton(QString::fromUtf8(kShowButton.text), &window))
        ->setGeometry(ToQRect(kShowButton.rect));
  }
  if (form || (argc > 1 && std::strcmp(argv[1], "edit") == 0)) {
    (new QLineEdit(&window))->setGeometry(ToQRect(kAccountEdit.rect));
  }
  window.show();
  return QApplication::exec();
}
