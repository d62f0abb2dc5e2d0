/*
 * Dispatches pending Qt events once, without waiting for more.
 */
#include "app/qt/event_pass.h"

#include <QCoreApplication>

void PassPendingEvents() { QCoreApplication::processEvents(); }
