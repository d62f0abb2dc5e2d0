// A shown, active MainWindow for each test, and small helpers around it.
#ifndef SHOW_VIEWER_TESTS_WINDOW_WINDOW_FIXTURE_H
#define SHOW_VIEWER_TESTS_WINDOW_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "app/qt/main_window.h"
#include "app/qt/start_up.h"

// Runs the main loop as the program does, ended by a quit request as usual or
// else after `limit`; returns the loop's exit code and, in `limitReached`,
// whether the limit had to end it.
inline int RunMainLoopAtMost(std::chrono::milliseconds limit, bool* limitReached = nullptr) {
  if (limitReached) *limitReached = false;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [limitReached] {
    if (limitReached) *limitReached = true;
    QCoreApplication::quit();
  });
  bound.start(limit);
  return QCoreApplication::exec();
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = StartMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
  }
  void TearDown() override {
    delete window.data();
    QCoreApplication::processEvents();
  }

  // Handles events until the window has been destroyed (closing destroys it
  // in the next event pass); false if it is still there after the wait.
  bool WaitUntilDestroyed() {
    return QTest::qWaitFor([&] { return window.isNull(); }, 5000);
  }

  QPointer<MainWindow> window;
};

#endif
