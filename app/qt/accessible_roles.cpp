/*
 * Gives PictureBox widgets the Graphic accessibility role through a Qt factory, which is installed
 * only on the first call to InstallAccessibleRoles.
 */
#include "app/qt/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/qt/picture_box.h"

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String(PictureBox::staticMetaObject.className())) {
    if (auto* box = qobject_cast<PictureBox*>(object))
      return new QAccessibleWidget(box, QAccessible::Graphic);
  }
  // Returning nullptr leaves every other class to Qt's own interfaces.
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}
