#include "app/qt/program_icon.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

// The resources live in a static library; register them explicitly. Kept
// outside any namespace, as Q_INIT_RESOURCE requires.
static void LoadIconResources() { Q_INIT_RESOURCE(show_viewer); }

QIcon ProgramIcon() {
  LoadIconResources();
  QIcon icon;
  // The larger sizes are for desktops and come from the installed icon theme;
  // sending them with the window would only slow down its first appearance.
  for (int size : {16, 32, 48}) {
    const QResource resource(QStringLiteral(":/icons/show-viewer-%1.rgba").arg(size));
    const QByteArray pixels = resource.uncompressedData();
    const qsizetype rowBytes = qsizetype{size} * 4;
    if (pixels.size() != rowBytes * size) continue;
    // The converted copy owns its pixels; the wrapped bytes go out of scope.
    const QImage image = QImage(reinterpret_cast<const uchar*>(pixels.constData()), size, size,
                                rowBytes, QImage::Format_RGBA8888)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
