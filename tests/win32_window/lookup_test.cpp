// ShowLookup inside the process: the real window, the system's wininet.dll
// and the loopback test server. The typed account goes on the wire in GBK,
// exactly as typed; the answer is what ShowPicture shows; a press during a
// download runs a lookup inside it; closing the window during a download
// leaves the lookup to finish without touching the destroyed controls, and
// the main loop then ends with 0.
#include <chrono>
#include <string>

#include "loopback_server.h"
#include "tests/web/platform_client.h"
#include "win32_test_support.h"

using namespace std::chrono_literals;

namespace {

using test_support::HttpResponse;
using test_support::LoopbackServer;
using test_support::RequestLine;
using test_support::Respond;
using test_support::Script;
using win32test::Ticker;
using win32test::WindowTest;

// A pixel of the box on screen once it is painted, where the two sample
// pictures of the nested-press test differ (checked below): picture pixel
// (kSpotX, kSpotY), at the window's display scale.
constexpr int kSpotX = 70, kSpotY = 130;
constexpr std::uint32_t kBmpSpot = 0x28963C;  // samples/10002 there
constexpr std::uint32_t kGifSpot = 0x285AC8;  // samples/10005 there

std::uint32_t BoxSpot(MainWindow& window) {
  UpdateWindow(window.pictureBox().window());
  const DisplayScale scale = window.scale();
  return win32test::ShootClient(window.pictureBox().window())
      .At(scale.Scale(kSpotX), scale.Scale(kSpotY));
}

// Whether the spot lies in the part of the box that the window shows. At a
// display scale above the range the form takes, the form keeps its 96-DPI
// size while Wine 10 draws the caption bar at the real scale, so the client
// area, and the box in it, is cut off above the spot.
bool SpotShows(MainWindow& window) {
  const DisplayScale scale = window.scale();
  const RECT visible = win32test::VisibleClientRect(window.pictureBox().window());
  return scale.Scale(kSpotX) < visible.right && scale.Scale(kSpotY) < visible.bottom;
}
constexpr char kSpotHidden[] = "the spot is below the part of the box that the window shows";

class LookupTest : public WindowTest {};

TEST_F(LookupTest, TheTypedAccountGoesOnTheWireInGbkAsTypedAndTheAnswerShows) {
  const std::string bmp = win32test::SampleBytes("10002");
  ASSERT_FALSE(bmp.empty());
  const struct {
    std::wstring typed;
    std::string path;
  } cases[] = {
      {L"10002", "/10002/10/00/00.gif"},
      {L"", "//10/00/00.gif"},
      // Spaces stay in the address; the client may escape them on the wire.
      {L" 10002 ", TargetOnWire("/ 10002 /10/00/00.gif")},
      {L"Qq7", "/Qq7/10/00/00.gif"},
      {L"\u4E2D\u6587", "/\xD6\xD0\xCE\xC4/10/00/00.gif"},  // GBK, unescaped
      {L"\u00E9\u4E2D", "/\xA8\xA6\xD6\xD0/10/00/00.gif"},  // e-acute is in GBK too
      {L"\U0001F600", "/?/10/00/00.gif"},                   // not in GBK: one "?"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LoopbackServer server({Respond(200, bmp)});
    Open(Text(server.HostPort()));
    win32test::TypeText(window->accountEdit(), c.typed);
    Press();
    ASSERT_EQ(window->LookupsFinished(), 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestLine(requests[0]), "GET " + c.path + " HTTP/1.1");
    EXPECT_TRUE(window->pictureBox().HasPicture());
    TearDown();
  }
}

TEST_F(LookupTest, AnEmptyOrForeignAnswerLeavesTheBoxWithoutAPicture) {
  const std::string answers[] = {"", "<html>not found</html>", "\x89PNG\r\n\x1a\n0000", "BM"};
  for (const std::string& answer : answers) {
    LoopbackServer server({Respond(answer.empty() ? 404 : 200, answer)});
    Open(Text(server.HostPort()));
    if (!SpotShows(*window)) GTEST_SKIP() << kSpotHidden;
    window->SetPicture(win32test::AsBytes(win32test::SampleBytes("10002")), Text("10002"));
    Press();
    ASSERT_EQ(window->LookupsFinished(), 1);
    EXPECT_FALSE(window->pictureBox().HasPicture()) << answer;
    EXPECT_EQ(BoxSpot(*window), win32test::FaceColour());
    TearDown();
  }
}

// The first press's download stalls in the middle of its body and then comes
// in slowly; a second press meanwhile runs a whole lookup inside the first
// one, whose picture shows first. The first press's picture is the one left
// at the end.
TEST_F(LookupTest, ASecondPressDuringADownloadFinishesFirstAndTheFirstPressWins) {
  const std::string first = HttpResponse(200, win32test::SampleBytes("10002"));
  const std::size_t cut = first.find("\r\n\r\n") + 4 + 100;
  // The rest in pieces, so that the first download still runs through event
  // passes for a while after the second one has ended.
  const Script slow = {test_support::ReadRequest(), test_support::Send(first.substr(0, cut)),
                       test_support::Pause(1s), test_support::Send(first.substr(cut), 4096, 20ms),
                       test_support::Close()};
  const std::string gif = win32test::SampleBytes("10005");
  LoopbackServer server({slow, Respond(200, gif)});
  Open(Text(server.HostPort()));
  if (!SpotShows(*window)) GTEST_SKIP() << kSpotHidden;
  SetWindowTextW(window->accountEdit(), L"10002");

  enum class Step { WaitForBody, WaitForInner, Done } step = Step::WaitForBody;
  std::uint32_t innerSpot = 0;
  Ticker ticker([&] {
    if (step == Step::WaitForBody && server.StepsDone(0) >= 2) {
      step = Step::WaitForInner;  // now inside an event pass of the first download
      SetWindowTextW(window->accountEdit(), L"10005");
      SendMessageW(window->showButton(), BM_CLICK, 0, 0);
    } else if (step == Step::WaitForInner && window->LookupsFinished() == 1) {
      step = Step::Done;  // the inner lookup is over, the outer one still downloads
      innerSpot = BoxSpot(*window);
    }
  });
  Press();
  EXPECT_EQ(window->LookupsFinished(), 2);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(RequestLine(requests[0]), "GET /10002/10/00/00.gif HTTP/1.1");
  EXPECT_EQ(RequestLine(requests[1]), "GET /10005/10/00/00.gif HTTP/1.1");
  // The inner lookup set its picture (the GIF) while the outer one ran ...
  EXPECT_EQ(step, Step::Done);
  EXPECT_EQ(innerSpot, kGifSpot);
  // ... and the outer one, the first press, set the bitmap last.
  EXPECT_EQ(BoxSpot(*window), kBmpSpot);
}

TEST(LookupSampleTest, TheTwoPicturesDifferAtTheSpot) {
  // What the test above tells the two pictures apart by.
  auto spot = [](const char* account) {
    const Image frame = win32test::FirstFrame(win32test::SampleBytes(account));
    return frame.IsNull() ? 0xFFFFFFFFu : frame.Row(kSpotY)[kSpotX] & 0xFFFFFF;
  };
  EXPECT_EQ(spot("10002"), kBmpSpot);
  EXPECT_EQ(spot("10005"), kGifSpot);
}

struct CloseRow {
  const char* name;
  void (*close)(MainWindow& window);
};

// Closing the window in an event pass of a download (the request is on the
// server, the body is under way) destroys it at once; the download runs on to
// its end, the lookup leaves the destroyed controls alone, and the main loop
// ends with 0 only after the lookup has returned.
TEST_F(LookupTest, ClosingDuringADownloadDestroysTheWindowAndTheLoopEndsAfterTheLookup) {
  const CloseRow rows[] = {
      {"Esc", [](MainWindow&) { win32test::PressKey(VK_ESCAPE); }},
      {"close box",
       [](MainWindow& window) { SendMessageW(window.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  // A picture, so that a lookup setting it on the destroyed box would show;
  // many reads, so many event passes.
  const std::string body = win32test::SampleBytes("10002");
  for (const CloseRow& row : rows) {
    SCOPED_TRACE(row.name);
    LoopbackServer server(
        {{test_support::ReadRequest(),
          test_support::Send(test_support::ResponseHead(body.size()) + body.substr(0, 3000)),
          test_support::Pause(500ms), test_support::Send(body.substr(3000)),
          test_support::Close()}});
    Open(Text(server.HostPort()));
    HWND box = window->pictureBox().window();
    bool closedDuringDownload = false;
    Ticker ticker([&] {
      if (window->WindowAlive() && server.StepsDone(0) >= 2) {
        closedDuringDownload = window->LookupsFinished() == 0;
        row.close(*window);
      }
    });
    SendMessageW(window->showButton(), BM_CLICK, 0, 0);  // the lookup starts from the loop
    bool limitReached = false;
    const int code = win32test::RunMessageLoopAtMost(30s, &limitReached);

    EXPECT_FALSE(limitReached) << "the loop did not end by itself";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(closedDuringDownload);
    EXPECT_FALSE(window->WindowAlive());
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(window->LookupsFinished(), 1);
    EXPECT_FALSE(window->pictureBox().HasPicture()) << "set on a destroyed box";
    EXPECT_EQ(server.Requests().size(), 1u);
    window.reset();
  }
}

}  // namespace
