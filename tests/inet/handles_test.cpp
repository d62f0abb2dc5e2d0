// Handles: only live handles of the right kind work, parents can be released
// before their children, and failed opens give no handle.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "inet_client.h"
#include "loopback_server.h"

namespace {

using inet_test::Handles;
using inet_test::kAgent;
using inet_test::Open;
using inet_test::ReadAll;
using inet_test::SendText;
using namespace test_support;  // the loopback server and its script steps

// The declared length is huge and the server keeps sending, so the transfer is still running when
// each handle is closed.
TEST(Handles, RootAndConnectionReleasedFirstDuringATransfer) {
  LoopbackServer server(
      {{ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n"),
        SendEndless()}});
  HINTERNET root = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0);
  HINTERNET connection =
      InternetConnectA(root, "127.0.0.1", server.Port(), "", "", INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "GET", "/endless", "HTTP/1.1", nullptr,
                                       nullptr, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(request, nullptr);
  ASSERT_TRUE(SendText(request, ""));
  char buffer[512];
  DWORD count = 0;
  ASSERT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &count));
  EXPECT_GT(count, 0u);
  // Closing the root and the connection succeeds even though their request is still open.
  EXPECT_TRUE(InternetCloseHandle(root));
  EXPECT_TRUE(InternetCloseHandle(connection));
  // The request still works on its own and is released with its transfer running.
  ASSERT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &count));
  EXPECT_GT(count, 0u);
  // The closed connection can no longer open a request.
  EXPECT_EQ(HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0),
            nullptr);
  EXPECT_TRUE(InternetCloseHandle(request));
  // After its own close the request reads nothing, and count is set to 0.
  EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);
}

TEST(Handles, StaleForeignAndWrongKindHandlesFail) {
  HINTERNET root = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0);
  ASSERT_NE(root, nullptr);
  HINTERNET connection =
      InternetConnectA(root, "127.0.0.1", 80, "", "", INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(connection, nullptr);
  int local = 0;
  HINTERNET foreign = &local;
  char buffer[16];
  // count starts at 5 so the check below shows that each failed read resets it to 0.
  DWORD count = 5;
  DWORD length = sizeof buffer;
  // A null handle, a pointer to an int that never was a handle, and a root and a connection, which
  // are the wrong kind for request calls, all fail.
  for (HINTERNET bad : {static_cast<HINTERNET>(nullptr), foreign, root, connection}) {
    EXPECT_FALSE(HttpSendRequestA(bad, "", 0, nullptr, 0));
    EXPECT_FALSE(InternetReadFile(bad, buffer, sizeof buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(
        HttpQueryInfoA(bad, HTTP_QUERY_RAW_HEADERS_CRLF, buffer, &length, nullptr));
  }
  // A connection cannot open a connection and a root cannot open a request; each open needs its
  // own kind of parent.
  EXPECT_EQ(InternetConnectA(connection, "h", 80, "", "", INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_EQ(HttpOpenRequestA(root, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0), nullptr);
  EXPECT_FALSE(InternetCloseHandle(foreign));
  // Closing root a second time fails and the stale root opens nothing, while its connection can
  // still be closed after it.
  EXPECT_TRUE(InternetCloseHandle(root));
  EXPECT_FALSE(InternetCloseHandle(root));
  EXPECT_EQ(InternetConnectA(root, "h", 80, "", "", INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_TRUE(InternetCloseHandle(connection));
}

TEST(Handles, OpensThatGiveNoHandle) {
  // These three access types are refused, and so is the proxy type without a proxy name.
  for (DWORD type : {0u, 2u, 4u}) {
    EXPECT_EQ(InternetOpenA(kAgent, type, "", "", 0), nullptr) << type;
  }
  EXPECT_EQ(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PROXY, nullptr, "", 0), nullptr);
  HINTERNET root = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0);
  // A null or empty host, or one with a space, a slash or a line break, gives no connection.
  for (const char* host : {static_cast<const char*>(nullptr), "", "a b", "h/x", "h\r\n"}) {
    EXPECT_EQ(InternetConnectA(root, host, 80, "", "", INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  }
  EXPECT_EQ(InternetConnectA(root, "127.0.0.1", 80, "", "", 1 /* FTP */, 0, 0), nullptr);
  InternetCloseHandle(root);
}

// Each time-out option takes only a four-byte value from a non-null buffer, and the unknown option
// 99 is refused.
TEST(Handles, OnlyFourByteTimeOutOptionsAreAccepted) {
  Handles handles;
  ASSERT_TRUE(Open(handles, 80));
  DWORD value = 18000;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_SEND_TIMEOUT}) {
    EXPECT_TRUE(InternetSetOptionA(handles.request, option, &value, sizeof value));
    EXPECT_FALSE(InternetSetOptionA(handles.request, option, &value, 2));
    EXPECT_FALSE(InternetSetOptionA(handles.request, option, nullptr, sizeof value));
  }
  EXPECT_FALSE(InternetSetOptionA(handles.request, 99, &value, sizeof value));
}

TEST(Handles, ExchangesOnSeveralThreadsAtOnce) {
  LoopbackServer server({Respond(200, std::string(100000, 'p'))});
  std::vector<std::thread> threads;
  std::vector<std::string> bodies(4);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Each thread has its own handles. A thread that fails to open returns and leaves its body
    // empty, which the check after join reports.
    threads.emplace_back([&, i] {
      Handles handles;
      if (!Open(handles, server.Port())) return;
      SendText(handles.request, "");
      bodies[i] = ReadAll(handles.request).bytes;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& body : bodies) EXPECT_EQ(body, std::string(100000, 'p'));
}

}  // namespace
