// One HTTP exchange over libcurl's multi interface, driven from the calling
// thread (no thread of its own). The request is sent exactly as set up; the
// answer's body is buffered in a bounded buffer (the transfer pauses while it
// is full) and handed out as soon as any of it is there. Waits are limited by
// idle timers: the send time-out while the body goes out, the receive
// time-out while waiting for the answer and for each piece of the body; the
// connect time-out is libcurl's own.
#ifndef SHOW_VIEWER_INET_TRANSFER_H
#define SHOW_VIEWER_INET_TRANSFER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_queue.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;
struct Curl_URL;

namespace inet {

struct TimeLimits {
  std::chrono::milliseconds connect{60000};
  std::chrono::milliseconds send{60000};
  std::chrono::milliseconds receive{60000};
};

struct ExchangeSetup {
  std::string host;  // where to connect: the origin server, or the proxy
  std::uint16_t port = 80;
  std::string target;  // the request target, sent as it is
  std::string verb;
  bool http10 = false;
  bool withBody = false;  // send `body` as the request body (POST-style)
  std::string body;
  std::string agent;                     // User-Agent; empty: no such line
  std::vector<std::string> headerItems;  // libcurl header list items, in order
  TimeLimits limits;
};

class Transfer {
 public:
  explicit Transfer(ExchangeSetup setup);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Runs until the final answer's status line and headers are in. False when
  // the exchange failed or timed out first.
  bool AwaitHeaders();

  enum class ReadResult { Data, End, Failed };
  // Hands out up to `capacity` buffered body bytes, waiting for at least one
  // when none is buffered. End: the body is complete; Failed: the exchange
  // broke (reset, time-out, malformed framing, short body).
  ReadResult Read(char* out, std::size_t capacity, std::size_t& got);

  // The final answer's raw header block: lines ending CR LF, then an empty
  // line's CR LF. Empty before the headers are complete.
  const std::string& HeaderBlock() const { return headerBlock_; }
  long Status() const { return status_; }
  // The value of the first header line with this name, blanks trimmed.
  std::string HeaderValue(std::string_view name) const;

 private:
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static int OnConnected(void* self, char*, char*, int, int);
  void Run(const std::function<bool()>& ready);
  void CollectFinished();
  void Fail();
  void ResumeIfDrained();

  ExchangeSetup setup_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  Curl_URL* url_ = nullptr;
  curl_slist* headers_ = nullptr;
  bool attached_ = false;

  ByteQueue body_;
  bool paused_ = false;
  std::string headerBlock_;   // the final answer's block, once complete
  std::string pendingBlock_;  // the block being collected
  long status_ = 0;
  long pendingStatus_ = 0;
  bool headersDone_ = false;
  bool connected_ = false;
  std::uint64_t progress_ = 0;  // bumped by every sign of life of the exchange
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace inet

#endif
