// The real window against servers that misbehave. Closing the window while
// such a download runs must leave no window behind, let the lookup run to its
// end without touching the destroyed controls, and let the main loop end with
// 0. A line break put into AccountEdit must never become a line break on the
// wire.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <chrono>
#include <iostream>
#include <ostream>
#include <string>

#include "app/qt/lookup_controller.h"
#include "loopback_server.h"
#include "window_fixture.h"

using namespace std::chrono_literals;
using namespace test_support;  // the loopback server and its script steps

namespace {


struct CloseRow {
  const char* name;
  Script script;
  bool byEsc;  // Esc in AccountEdit, or else close() on the window
};

// Names the row in test listings.
void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.name; }

class HostileWindowClose : public WindowTest, public testing::WithParamInterface<CloseRow> {};

// The press starts a download; in the first event pass of that download (the
// request is on the server, the lookup has not returned) the window is closed.
TEST_P(HostileWindowClose, ClosingDuringTheDownloadLeavesNoWindowAndTheLoopEndsWithZero) {
  const CloseRow& row = GetParam();
  LoopbackServer server({row.script});
  LookupController lookups(window.data(), Text(server.HostPort()));
  QSignalSpy finished(&lookups, &LookupController::LookupFinished);
  bool windowGoneBeforeLookupEnded = false;
  QObject::connect(&lookups, &LookupController::LookupFinished, &lookups,
                   [&] { windowGoneBeforeLookupEnded = window.isNull(); });

  QTimer closeWindow;
  QObject::connect(&closeWindow, &QTimer::timeout, [&] {
    if (!window || server.Requests().empty() || finished.count() > 0) return;
    closeWindow.stop();
    if (row.byEsc) {
      QTest::keyClick(window->accountEdit(), Qt::Key_Escape);
    } else {
      window->close();
    }
  });
  closeWindow.start(0);

  const auto start = std::chrono::steady_clock::now();
  window->accountEdit()->setText(QStringLiteral("10001"));
  QTest::mouseClick(window->showButton(), Qt::LeftButton);
  bool boundReached = false;
  const int code = RunMainLoopAtMost(90s, &boundReached);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::cout << "[ row      ] " << row.name << ": " << elapsed.count() / 1000.0 << " s" << std::endl;

  EXPECT_FALSE(boundReached) << "the loop did not end by itself";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(finished.count(), 1);
  // Every row's body takes several reads, so the window went in a later event
  // pass of the same download, and the lookup's end left it alone.
  EXPECT_TRUE(windowGoneBeforeLookupEnded);
  EXPECT_EQ(server.Requests().size(), 1u);
}

const std::string kBody = PatternBody(8000);  // many reads, so many event passes
// The head and the first part of kBody: the download is under way, not over.
const std::string kStart = ResponseHead(kBody.size()) + kBody.substr(0, 3000);

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileWindowClose,
    testing::Values(
        CloseRow{"ResetMidBody",
                 {ReadRequest(), Send(kStart), Pause(300ms), Reset()},
                 true},
        CloseRow{
            "EndlessBody",
            {ReadRequest(), Send("HTTP/1.1 200 OK\r\n\r\n"), test_support::SendEndless(1 << 20)},
            true},
        CloseRow{"HeaderBlockOf64KB",
                 Respond(200, kBody, "X-Filler: " + std::string(64 * 1024, 'h') + "\r\n"), false}),
    [](const testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

// Waits for the receive time-out of 18 seconds: labelled slow in the build.
INSTANTIATE_TEST_SUITE_P(
    HostileSlow, HostileWindowClose,
    testing::Values(CloseRow{"StalledMidBody",
                             {ReadRequest(), Send(kStart), test_support::StallForever()},
                             true}),
    [](const testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

class HostileWindowInput : public WindowTest {};

// CR LF pasted into AccountEdit goes into the address as it is; on the wire it
// is escaped in the request line and starts no header line of its own.
TEST_F(HostileWindowInput, ALineBreakInTheAccountNeverBreaksALineOnTheWire) {
  LoopbackServer server({Respond(200, "")});
  LookupController lookups(window.data(), Text(server.HostPort()));
  QSignalSpy finished(&lookups, &LookupController::LookupFinished);

  QGuiApplication::clipboard()->setText(QStringLiteral("1\r\nX-Injected: yes\r\nHost: evil"));
  window->accountEdit()->setFocus();
  QTest::keyClick(window->accountEdit(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(window->AccountText(), QStringLiteral("1\r\nX-Injected: yes\r\nHost: evil"));
  QTest::mouseClick(window->showButton(), Qt::LeftButton);
  ASSERT_TRUE(finished.wait(20000));

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& wire = requests[0];
  EXPECT_EQ(RequestLine(wire),
            "GET /1%0D%0AX-Injected: yes%0D%0AHost: evil/10/00/00.gif HTTP/1.1");
  // Every line break on the wire is a CR LF that ends a line the client wrote.
  std::size_t lineStart = 0;
  int hostLines = 0;
  while (lineStart < wire.size()) {
    const std::size_t lineEnd = wire.find("\r\n", lineStart);
    ASSERT_NE(lineEnd, std::string::npos);
    const std::string line = wire.substr(lineStart, lineEnd - lineStart);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_NE(line.rfind("X-Injected", 0), 0u) << line;
    if (line.rfind("Host:", 0) == 0) ++hostLines;
    lineStart = lineEnd + 2;
  }
  EXPECT_EQ(hostLines, 1);
  EXPECT_NE(wire.find("\r\nHost: " + server.HostPort() + "\r\n"), std::string::npos);
  EXPECT_NE(wire.find("\r\nReferer: " + server.HostPort() +
                      "/1%0D%0AX-Injected: yes%0D%0AHost: evil/10/00/00.gif\r\n"),
            std::string::npos);
}

}  // namespace
