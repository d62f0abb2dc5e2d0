/*
 * Test helpers over the client library's calls. Open fills a Handles with the root, connection and
 * request handles, in that order, and stops at the first one that comes back null. The Handles
 * destructor releases whatever was filled. SendText sends the caller's headers and body on the
 * request handle, and ReadAll then drains the response into a Body.
 */
#include "inet_client.h"

#include <gtest/gtest.h>

#include <vector>

namespace inet_test {

Handles::~Handles() {
  if (root != nullptr) InternetCloseHandle(root);
  if (connection != nullptr) InternetCloseHandle(connection);
  if (request != nullptr) InternetCloseHandle(request);
}

bool Open(Handles& handles, std::uint16_t port, const Options& options) {
  // A non-null proxy list selects the proxy open type with that list; a null one opens a direct
  // connection.
  handles.root = options.proxyList != nullptr
                     ? InternetOpenA(options.agent.c_str(), INTERNET_OPEN_TYPE_PROXY,
                                     options.proxyList, "", 0)
                     : InternetOpenA(options.agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "", 0);
  EXPECT_NE(handles.root, nullptr);
  if (handles.root == nullptr) return false;
  handles.connection = InternetConnectA(handles.root, options.host.c_str(), port, "", "",
                                        INTERNET_SERVICE_HTTP, 0, 0);
  EXPECT_NE(handles.connection, nullptr);
  if (handles.connection == nullptr) return false;
  handles.request = HttpOpenRequestA(handles.connection, options.verb.c_str(),
                                     options.path.c_str(), "HTTP/1.1", nullptr, nullptr,
                                     INTERNET_FLAG_RELOAD, 0);
  EXPECT_NE(handles.request, nullptr);
  if (handles.request == nullptr) return false;
  // The option call takes the value's address, so the timeout is first copied into a DWORD.
  DWORD timeout = options.receiveTimeoutMs;
  EXPECT_TRUE(InternetSetOptionA(handles.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout,
                                 sizeof timeout));
  return true;
}

Body ReadAll(HINTERNET request, std::uint32_t size) {
  Body body;
  std::vector<char> buffer(size);
  for (;;) {
    // The count starts at a non-zero value larger than the default read size. A read that never
    // writes the count then fails EXPECT_LE instead of passing for the end of the body.
    DWORD count = 12345;
    BOOL ok = InternetReadFile(request, buffer.data(), size, &count);
    ++body.reads;
    // A 0-byte read ends the loop whether or not it succeeded; lastReadOk records which it was.
    if (count == 0) {
      body.lastReadOk = ok != 0;
      return body;
    }
    EXPECT_TRUE(ok);
    EXPECT_LE(count, size);
    body.bytes.append(buffer.data(), count);
  }
}

BOOL SendText(HINTERNET request, const std::string& headers, const std::string& body) {
  return HttpSendRequestA(request, headers.data(), static_cast<DWORD>(headers.size()),
                          body.empty() ? nullptr : const_cast<char*>(body.data()),
                          static_cast<DWORD>(body.size()));
}

}  // namespace inet_test
