// One QApplication for every window test, on the offscreen platform unless
// the environment names another, with the program's event pass installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include "app/core/window_hooks.h"
#include "app/qt/event_pass.h"
#include "app/qt/fatal_error_box.h"
#include "app/qt/start_up.h"

// The out-of-memory tests ask for more than any allocator can give: the
// sanitizers' allocators must then return null like the real one does.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:detect_leaks=0";
}
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests run the test again in a fresh process: safe with Qt's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QApplication application(argc, argv);
  InstallWindowHooks(&ShowFatalErrorBox, &PassPendingEvents);
  KeepNoSettings();
  return RUN_ALL_TESTS();
}
