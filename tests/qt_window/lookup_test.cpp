// ShowLookup end to end inside the process: the real window, the real client
// library and the loopback test server. Checks the request bytes on the wire
// and the pixels that ShowPicture then shows.
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <string>

#include "app/qt/picture_box.h"
#include "app/qt/lookup_controller.h"
#include "loopback_server.h"
#include "window_fixture.h"

using test_support::HttpResponse;
using test_support::LoopbackServer;
using test_support::RequestLine;
using test_support::Respond;
using test_support::Script;

namespace {

std::string SampleBytes(const char* account) {
  QFile file(QStringLiteral(SHOW_VIEWER_SAMPLES_DIR "/%1/10/00/00.gif").arg(account));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

QImage SampleImage(const char* account, const char* format) {
  const std::string bytes = SampleBytes(account);
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()), format)
      .convertToFormat(QImage::Format_RGB32);
}

// Compares what the box shows with `picture` drawn at its top-left corner over
// the button-face colour, on a grid of spots over the whole box.
void ExpectBoxShows(MainWindow* window, const QImage& picture) {
  const QImage shown = window->pictureBox()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(208, 288));
  const QRgb face = window->palette().color(QPalette::Button).rgb();
  int mismatches = 0;
  for (int y = 0; y < 288; y += 5) {
    for (int x = 0; x < 208; x += 3) {
      const QRgb expected = picture.rect().contains(x, y) ? picture.pixel(x, y) : face;
      if (shown.pixel(x, y) != expected && ++mismatches <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shown.pixel(x, y)
                      << " instead of " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

class LookupTest : public WindowTest {
 protected:
  // Types `account` and clicks ShowButton; the lookup starts from the event loop.
  void Press(const QString& account) {
    window->accountEdit()->setText(account);
    QTest::mouseClick(window->showButton(), Qt::LeftButton);
  }
};

TEST_F(LookupTest, ShowsTheAnswerAndRequestsTheTypedAccountAsIs) {
  const std::string bmp = SampleBytes("10002");
  ASSERT_FALSE(bmp.empty());
  const QImage picture = SampleImage("10002", "BMP");
  struct Case {
    QString typed;
    std::string path;
  };
  const Case cases[] = {
      {QStringLiteral("10002"), "/10002/10/00/00.gif"},
      {QString(), "//10/00/00.gif"},
      {QStringLiteral("Qq7"), "/Qq7/10/00/00.gif"},
      {QStringLiteral("中文"), "/\xD6\xD0\xCE\xC4/10/00/00.gif"},  // GBK, unescaped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    window->SetPicture(Bytes());
    LoopbackServer server({Respond(200, bmp)});
    LookupController lookups(window.data(), Text(server.HostPort()));
    QSignalSpy finished(&lookups, &LookupController::LookupFinished);
    Press(c.typed);
    ASSERT_TRUE(finished.wait(20000));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestLine(requests[0]), "GET " + c.path + " HTTP/1.1");
    ASSERT_TRUE(window->pictureBox()->HasPicture());
    QCoreApplication::processEvents();
    ExpectBoxShows(window, picture);
  }
}

TEST_F(LookupTest, AnEmptyOrForeignAnswerLeavesTheBoxWithoutAPicture) {
  const std::string bmp = SampleBytes("10002");
  const std::string answers[] = {"", "<html>not found</html>", "\x89PNG\r\n\x1a\n0000", "BM"};
  for (const std::string& answer : answers) {
    window->SetPicture(Bytes(bmp.data(), bmp.size()));
    ASSERT_TRUE(window->pictureBox()->HasPicture());
    LoopbackServer server({Respond(answer.empty() ? 404 : 200, answer)});
    LookupController lookups(window.data(), Text(server.HostPort()));
    QSignalSpy finished(&lookups, &LookupController::LookupFinished);
    Press(QStringLiteral("10001"));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(window->pictureBox()->HasPicture()) << answer;
    QCoreApplication::processEvents();
    ExpectBoxShows(window, QImage());
  }
}

// The first press's download stalls in the middle of its body; a second press
// meanwhile runs a whole lookup inside the first one. The first press's
// picture is the one left at the end.
TEST_F(LookupTest, ASecondPressDuringADownloadFinishesFirstAndTheFirstPressWins) {
  const std::string first = HttpResponse(200, SampleBytes("10002"));
  const std::size_t cut = first.find("\r\n\r\n") + 4 + 100;
  const Script slow = {test_support::ReadRequest(), test_support::Send(first.substr(0, cut)),
                       test_support::Pause(std::chrono::seconds(3)),
                       test_support::Send(first.substr(cut)), test_support::Close()};
  LoopbackServer server({slow, Respond(200, SampleBytes("10005"))});
  LookupController lookups(window.data(), Text(server.HostPort()));
  QSignalSpy finished(&lookups, &LookupController::LookupFinished);
  QImage afterInner;
  QObject::connect(&lookups, &LookupController::LookupFinished, window.data(), [&] {
    if (afterInner.isNull()) afterInner = window->pictureBox()->grab().toImage();
  });

  bool pressedAgain = false;
  QTimer pressAgain;
  QObject::connect(&pressAgain, &QTimer::timeout, [&] {
    if (pressedAgain || server.StepsDone(0) < 2) return;
    pressedAgain = true;  // now inside an event pass of the first download
    Press(QStringLiteral("10005"));
  });
  pressAgain.start(5);
  Press(QStringLiteral("10002"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 30000));
  pressAgain.stop();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(RequestLine(requests[0]), "GET /10002/10/00/00.gif HTTP/1.1");
  EXPECT_EQ(RequestLine(requests[1]), "GET /10005/10/00/00.gif HTTP/1.1");
  // The inner lookup set its picture (the GIF) first ...
  const QImage gif = SampleImage("10005", "GIF");
  ASSERT_FALSE(afterInner.isNull());
  EXPECT_EQ(afterInner.convertToFormat(QImage::Format_RGB32).pixel(70, 130), gif.pixel(70, 130));
  // ... and the outer one, the first press, set the BMP last.
  QCoreApplication::processEvents();
  ExpectBoxShows(window, SampleImage("10002", "BMP"));
}

// Esc during a download destroys the window at once; the download runs on to
// its end, the lookup leaves the destroyed controls alone, and the main loop
// ends with 0 only after the lookup has returned.
TEST_F(LookupTest, ClosingDuringADownloadDestroysTheWindowAndTheLoopEndsAfterTheLookup) {
  const std::string answer = HttpResponse(200, SampleBytes("10002"));
  const std::size_t cut = answer.find("\r\n\r\n") + 4 + 100;
  LoopbackServer server({{test_support::ReadRequest(), test_support::Send(answer.substr(0, cut)),
                          test_support::Pause(std::chrono::milliseconds(500)),
                          test_support::Send(answer.substr(cut)), test_support::Close()}});
  LookupController lookups(window.data(), Text(server.HostPort()));
  QSignalSpy finished(&lookups, &LookupController::LookupFinished);
  bool windowGoneBeforeLookupEnded = false;
  QObject::connect(&lookups, &LookupController::LookupFinished, &lookups,
          [&] { windowGoneBeforeLookupEnded = window.isNull(); });

  QTimer pressEsc;
  QObject::connect(&pressEsc, &QTimer::timeout, [&] {
    if (window && server.StepsDone(0) >= 2) QTest::keyClick(window->accountEdit(), Qt::Key_Escape);
  });
  pressEsc.start(5);
  Press(QStringLiteral("10002"));
  const int code = RunMainLoopAtMost(std::chrono::seconds(30));
  pressEsc.stop();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(windowGoneBeforeLookupEnded);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
