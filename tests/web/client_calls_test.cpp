// Which client operations WebRequest calls, with what and in what order, seen
// through a recording library in front of the real one; and the fatal path
// for a missing library or operation, in child processes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "loopback_server.h"
#include "web/client_library.h"
#include "web/web_request.h"

using test_support::LoopbackServer;
using test_support::Respond;

namespace {

// Folder of the running test binary, read from /proc/self/exe; the recorder and client libraries
// are looked up next to it. If readlink fails, the path is empty and so is the result.
std::string BinFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string exe(path, static_cast<std::size_t>(length > 0 ? length : 0));
  return exe.substr(0, exe.rfind('/'));
}

std::string RecordedCalls() {
  // RTLD_NOLOAD finds the recorder only if WebRequest has already loaded it. This call never loads
  // it, so a test that loaded nothing gets the placeholder text.
  void* library = dlopen((BinFolder() + "/libwininet_recorder.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return "(recorder not loaded)";
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(library, "RecordedCalls"));
  // Copied into a std::string at once, since the recorder reuses the buffer behind that pointer on
  // its next call.
  std::string log = calls();
  // Drops only the reference that this dlopen added.
  dlclose(library);
  return log;
}

class ClientCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every WebRequest in these tests goes through the recorder rather than straight to the real
    // library.
    SetClientLibraryPathForTesting(BinFolder() + "/libwininet_recorder.so");
    // Empties whatever an earlier test left in the log and starts handle names again at h1.
    RecordedCalls();
  }
  // An empty path sends later tests back to the default library.
  void TearDown() override { SetClientLibraryPathForTesting(""); }
};

}  // namespace

TEST_F(ClientCallsTest, OneExchangeCallsTheClientInTheFixedOrder) {
  LoopbackServer server({Respond(200, std::string(600, 'b'))});
  const std::string port = std::to_string(server.Port());
  Text responseHeaders;
  EXPECT_EQ(WebRequest(Text(server.HostPort() + "/p/q"), nullptr, nullptr, nullptr, nullptr,
                       &responseHeaders)
                .size(),
            600u);
  // The headers length expected in the HttpSendRequestA line: the Accept, Referer and
  // Accept-Language lines with their CR LF, the Referer carrying the host, port and path. For
  // example, a host-port of 15 characters adds 15 to the two fixed parts.
  const std::string headerLength = std::to_string(
      std::string("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                  "application/x-shockwave-flash, application/vnd.ms-excel, "
                  "application/vnd.ms-powerpoint, application/msword, */*\r\nReferer: ")
          .size() +
      server.HostPort().size() + std::string("/p/q\r\nAccept-Language: zh-cn\r\n").size());
  const std::string log = RecordedCalls();
  // Reads may come in any sizes; everything else is fixed.
  std::string fixed;
  std::size_t reads = 0;
  // Walks the log line by line; the recorder ends every line with '\n', so each find hits.
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    // A starts-with test. Nonzero reads are only counted, while the final read of 0 bytes, which
    // ends the body, stays in the fixed sequence.
    if (line.rfind("InternetReadFile h3 512 -> ", 0) == 0) {
      ++reads;
      if (line != "InternetReadFile h3 512 -> 0") continue;
    }
    fixed += line + "\n";
  }
  // 600 bytes taken in 512-byte reads need at least two nonzero reads plus the empty one.
  EXPECT_GE(reads, 3u);
  EXPECT_EQ(fixed,
            "InternetOpenA \"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\" 1 \"\" \"\" 0 -> h1\n"
            "InternetConnectA h1 \"127.0.0.1\" " + port + " \"\" \"\" 3 0 0 -> h2\n"
            "HttpOpenRequestA h2 \"GET\" \"/p/q\" \"HTTP/1.1\" (null) (null) 0x80000000 0 -> h3\n"
            "InternetSetOptionA h3 2 18000 4\n"
            "InternetSetOptionA h3 6 18000 4\n"
            "InternetSetOptionA h3 5 18000 4\n"
            "HttpSendRequestA h3 " + headerLength + " 0\n"
            "InternetReadFile h3 512 -> 0\n"
            "HttpQueryInfoA h3 22 1024 (null)\n"
            "InternetCloseHandle h1\n"
            "InternetCloseHandle h2\n"
            "InternetCloseHandle h3\n");
}

TEST_F(ClientCallsTest, FailuresReleaseWhatWasOpenedRootFirst) {
  Text method = "post";
  // An empty host gives no connection: only the root handle is released and
  // the method is left as it was.
  EXPECT_TRUE(WebRequest("/x", &method).empty());
  EXPECT_EQ(method, Text("post"));
  const std::string noConnection = RecordedCalls();
  EXPECT_NE(noConnection.find("InternetConnectA h1 \"\" 80"), std::string::npos);
  // "-> null\n" is 8 characters, so this is everything after the failed InternetConnectA line, and
  // it must be just the root handle's close.
  EXPECT_EQ(noConnection.substr(noConnection.find("-> null\n") + 8), "InternetCloseHandle h1\n");

  // Only the low 16 bits of the port reach the client.
  EXPECT_TRUE(WebRequest("127.0.0.1:65537/x").empty());  // 65537 & 0xFFFF == 1
  EXPECT_NE(RecordedCalls().find("InternetConnectA h1 \"127.0.0.1\" 1 "), std::string::npos);

  const Text proxy = "127.0.0.1:1";
  WebRequest("127.0.0.1:1/x", nullptr, &proxy);
  // rfind at 0 tests that the log starts with this line: with a proxy the access type goes from 1
  // to 3, and the proxy is passed as an "http=" list.
  EXPECT_EQ(RecordedCalls().rfind("InternetOpenA \"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT "
                                  "5.0)\" 3 \"http=127.0.0.1:1\" \"\" 0 -> h1\n",
                                  0),
            0u);
}

using ClientLibraryDeathTest = ClientCallsTest;

TEST_F(ClientLibraryDeathTest, MissingLibraryIsFatalAndNamesTheFileAndOperation) {
  // The threadsafe style runs the death test in a fresh run of the binary rather than a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A folder that does not exist, so the library cannot be loaded when the first operation is
  // needed.
  SetClientLibraryPathForTesting(BinFolder() + "/no-such-folder/libwininet.so");
  // Expects exit code 255 and a message on stderr naming the library file and the operation asked
  // for.
  EXPECT_EXIT(WebRequest("h/x"), testing::ExitedWithCode(255),
              "libwininet\\.so.*InternetOpenA");
}

TEST_F(ClientLibraryDeathTest, MissingOperationIsFatalAndNamesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The open-only build exports InternetOpenA alone, so the operation the message must name is
  // InternetConnectA.
  SetClientLibraryPathForTesting(BinFolder() + "/libwininet_open_only.so");
  EXPECT_EXIT(WebRequest("h/x"), testing::ExitedWithCode(255),
              "InternetConnectA.*libwininet\\.so");
}
