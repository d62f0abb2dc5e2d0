// Start-up pieces: the event pass leaves a quit request to the main loop, a
// fatal error shows one box and ends with -1, and an allocation that cannot
// be met ends the process through that box, naming the byte count.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>

#include "app/core/window_hooks.h"
#include "app/qt/event_pass.h"
#include "app/qt/fatal_error_box.h"
#include "common/fatal_error.h"

namespace {

// Presses OK on the first message box that shows, after printing its text to
// standard error so that the death test can see it.
void DismissTheBoxWhenItShows(QTimer& poll) {
  QObject::connect(&poll, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    std::fprintf(stderr, "box[%s]: %s\n", qPrintable(box->icon() == QMessageBox::Critical ? "critical" : "other"),
                 qPrintable(box->text()));
    box->accept();
  });
  poll.start(10);
}

// The address space the process takes now, in bytes.
std::size_t CurrentAddressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(EventPassTest, AQuitRequestDuringThePassIsLeftToTheMainLoop) {
  enum class Quit { Direct, Posted };
  for (Quit how : {Quit::Direct, Quit::Posted}) {
    bool laterEventHandled = false;
    bool passReturned = false;
    bool laterEventHandledInPass = false;
    QTimer::singleShot(0, [&] {
      if (how == Quit::Direct) {
        QCoreApplication::quit();
      } else {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
      }
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [&] { laterEventHandled = true; }, Qt::QueuedConnection);
      PassPendingEvents();
      laterEventHandledInPass = laterEventHandled;
      passReturned = true;
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(passReturned);
    EXPECT_TRUE(laterEventHandledInPass) << (how == Quit::Direct ? "direct" : "posted");
  }
}

TEST(FatalErrorBoxDeathTest, ShowsOneBoxThenEndsWithMinusOne) {
  EXPECT_EXIT(
      {
        QTimer poll;
        DismissTheBoxWhenItShows(poll);
        ShowFatalErrorBox("Loading the start window failed.");
      },
      testing::ExitedWithCode(255), "box\\[critical\\]: Loading the start window failed\\.");
}

TEST(OutOfMemoryDeathTest, AnAllocationThatCannotBeMetEndsThroughTheBoxNamingTheBytes) {
  EXPECT_EXIT(
      {
        QTimer poll;
        DismissTheBoxWhenItShows(poll);
        InstallWindowHooks(&ShowFatalErrorBox, &PassPendingEvents);
        volatile std::size_t bytes = (std::size_t{1} << 62) + 7;
        void* block = ::operator new(bytes);
        std::fprintf(stderr, "allocated %p\n", block);
      },
      testing::ExitedWithCode(255), "box\\[critical\\]: .*4611686018427387911");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceCanBeLimited = false;  // the sanitizers reserve terabytes up front
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif

TEST(OutOfMemoryDeathTest, AnAllocationBeyondALoweredAddressSpaceLimitEndsThroughTheBox) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "address space cannot be limited here";
  EXPECT_EXIT(
      {
        QTimer poll;
        DismissTheBoxWhenItShows(poll);
        InstallWindowHooks(&ShowFatalErrorBox, &PassPendingEvents);
        // Room for what the process already holds and the box, not for 512 MiB more.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = CurrentAddressSpace() + (std::size_t{256} << 20);
        setrlimit(RLIMIT_AS, &limit);
        volatile std::size_t bytes = std::size_t{512} << 20;
        void* block = ::operator new(bytes);
        std::fprintf(stderr, "allocated %p\n", block);
      },
      testing::ExitedWithCode(255), "box\\[critical\\]: .*536870912");
}

}  // namespace
