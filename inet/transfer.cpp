/*
 * Drives one HTTP exchange through a libcurl easy handle attached to its own multi handle, all on
 * the caller's thread. The constructor sets up the URL and every option once. Any setup failure
 * marks the transfer finished and failed, so later calls return at once. AwaitHeaders and Read
 * drive the exchange through Run, which alternates curl_multi_perform and curl_multi_poll until a
 * given condition holds. Meanwhile the static callbacks fill the header block, the body queue and
 * the progress counter that the idle timers watch.
 */
#include "transfer.h"

#include <curl/curl.h>

#include <utility>

#include "proxy_list.h"
#include "request_text.h"

namespace inet {

namespace {
// The body buffer's bounds: the transfer pauses above the high mark and goes
// on once the caller has read it down below the low mark.
constexpr std::size_t kHighMark = 256 * 1024;
// The gap between the marks means a paused transfer resumes only after about half the buffer has
// been taken, not after every small read.
constexpr std::size_t kLowMark = 128 * 1024;
// A header block larger than this ends the exchange as failed.
constexpr std::size_t kMaxHeaderBlock = 256 * 1024;

using Clock = std::chrono::steady_clock;

// Reads the three characters after the first space, so "HTTP/1.1 404 Not Found" gives 404. A short
// line or a non-digit gives 0, which OnHeader treats as below 200, so that block never becomes the
// final one.
long StatusOf(std::string_view statusLine) {
  // "HTTP/x.y NNN reason"
  std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos || space + 4 > statusLine.size()) return 0;
  long status = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    char c = statusLine[i];
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}
}  // namespace

// Every failure path calls Fail and leaves the object finished and failed. The destructor checks
// each handle for null, so it frees whatever was made before the failure.
Transfer::Transfer(ExchangeSetup setup) : setup_(std::move(setup)) {
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  url_ = curl_url();
  if (easy_ == nullptr || multi_ == nullptr || url_ == nullptr) {
    Fail();
    return;
  }
  const std::string port = std::to_string(setup_.port);
  // The URL holds only scheme, host and port. The path goes out through CURLOPT_REQUEST_TARGET, so
  // the target is sent exactly as given.
  if (curl_url_set(url_, CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
      curl_url_set(url_, CURLUPART_HOST, BracketedHost(setup_.host).c_str(), 0) != CURLUE_OK ||
      curl_url_set(url_, CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK) {
    Fail();
    return;
  }
  for (const std::string& item : setup_.headerItems) {
    // curl_slist_append returns null on failure and keeps the old list, so headers_ is replaced
    // only on success and still owns every item appended so far.
    curl_slist* longer = curl_slist_append(headers_, item.c_str());
    if (longer == nullptr) {
      Fail();
      return;
    }
    headers_ = longer;
  }

  CURLcode ok = CURLE_OK;
  // Stops at the first failing option and keeps its code, so one check after the list covers every
  // setopt call.
  auto set = [&](CURLoption option, auto value) {
    if (ok == CURLE_OK) ok = curl_easy_setopt(easy_, option, value);
  };
  set(CURLOPT_CURLU, url_);
  set(CURLOPT_REQUEST_TARGET, setup_.target.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_PROXY, "");  // never a proxy from the environment
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_HTTP_VERSION, setup_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(setup_.limits.connect.count()));
  if (!setup_.agent.empty()) set(CURLOPT_USERAGENT, setup_.agent.c_str());
  // A body goes out as a POST of exactly body.size() bytes, so zero bytes inside it are sent too.
  // HEAD needs NOBODY so that libcurl expects no body. CUSTOMREQUEST then puts the caller's verb
  // on the wire while keeping the behaviour chosen here.
  if (setup_.withBody) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(setup_.body.size()));
    set(CURLOPT_POSTFIELDS, setup_.body.data());
  } else if (SameText(setup_.verb, "HEAD")) {
    set(CURLOPT_NOBODY, 1L);
  } else {
    set(CURLOPT_HTTPGET, 1L);
  }
  set(CURLOPT_CUSTOMREQUEST, setup_.verb.c_str());
  set(CURLOPT_HTTPHEADER, headers_);
  set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  set(CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
  set(CURLOPT_PREREQDATA, static_cast<void*>(this));
  // attached_ is set only once the add succeeds; Fail and the destructor remove the handle only
  // when it is set.
  if (ok != CURLE_OK || curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
    Fail();
    return;
  }
  attached_ = true;
}

// The easy handle leaves the multi handle before either is cleaned up. The header list is freed
// after the easy handle that points at it.
Transfer::~Transfer() {
  if (attached_) curl_multi_remove_handle(multi_, easy_);
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  if (url_ != nullptr) curl_url_cleanup(url_);
  curl_slist_free_all(headers_);
}

void Transfer::Fail() {
  failed_ = true;
  finished_ = true;
  if (attached_) {
    curl_multi_remove_handle(multi_, easy_);  // stops the exchange and drops its connection
    attached_ = false;
  }
}

std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  if (transfer->body_.Size() >= kHighMark) {
    transfer->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;  // libcurl keeps these bytes and offers them again
  }
  transfer->body_.Append(data, bytes);
  ++transfer->progress_;
  return bytes;
}

// libcurl calls this once per header line of every answer, interim 1xx ones included. A status
// line restarts the pending block, and the empty line ending an answer of 200 or more makes that
// block final. For example, "HTTP/1.1 100 Continue", blank, "HTTP/1.1 200 OK", "Content-Type: x",
// blank: the first block is dropped at the second status line and status_ becomes 200.
std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  ++transfer->progress_;
  if (transfer->headersDone_) return bytes;  // trailers after a chunked body: not kept
  std::string_view line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {  // a new answer (interim, redirect hop or final) begins
    transfer->pendingBlock_.clear();
    transfer->pendingStatus_ = StatusOf(line);
  }
  // The +2 counts the CR LF appended below. Returning fewer bytes than given makes libcurl end the
  // exchange with an error, which CollectFinished records as failed.
  if (transfer->pendingBlock_.size() + line.size() + 2 > kMaxHeaderBlock) return 0;
  transfer->pendingBlock_.append(line);
  transfer->pendingBlock_.append("\r\n");
  if (line.empty() && transfer->pendingStatus_ >= 200) {
    transfer->headerBlock_ = std::move(transfer->pendingBlock_);
    // A moved-from string holds an unspecified value, so it is cleared explicitly.
    transfer->pendingBlock_.clear();
    transfer->status_ = transfer->pendingStatus_;
    transfer->headersDone_ = true;
  }
  return bytes;
}

// Runs once the connection is made, before the request goes out. From then on Run applies its own
// send and receive idle limits.
int Transfer::OnConnected(void* self, char*, char*, int, int) {
  auto* transfer = static_cast<Transfer*>(self);
  transfer->connected_ = true;
  ++transfer->progress_;
  return CURL_PREREQFUNC_OK;
}

// Drains every queued message, but only this handle's DONE message counts. A non-OK result marks
// the exchange failed even when headers or body bytes arrived.
void Transfer::CollectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
      finished_ = true;
      if (message->data.result != CURLE_OK) failed_ = true;
    }
  }
}

// ready is checked after each perform step and before any wait, so Run([] { return true; }) makes
// one pass that does not block. Progress means a callback bump or a change in the uploaded count.
// The send limit applies while part of the body is unsent, the receive limit afterwards. For
// example, with a receive limit of 60000 ms and 59500 ms idle, the poll waits at most 500 ms, and
// the next pass fails if nothing moved.
void Transfer::Run(const std::function<bool()>& ready) {
  auto lastProgress = Clock::now();
  std::uint64_t seen = progress_;
  curl_off_t uploaded = 0;
  while (!finished_) {
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      Fail();
      return;
    }
    CollectFinished();
    if (finished_ || ready()) return;

    curl_off_t nowUploaded = 0;
    curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &nowUploaded);
    const auto now = Clock::now();
    if (progress_ != seen || nowUploaded != uploaded) {
      seen = progress_;
      uploaded = nowUploaded;
      lastProgress = now;
    }
    // Until connected, libcurl's connect time-out governs; wake up now and
    // then to look at the clock anyway.
    std::chrono::milliseconds wait{1000};
    if (connected_) {
      const bool sending =
          setup_.withBody && static_cast<std::size_t>(uploaded) < setup_.body.size();
      const auto limit = sending ? setup_.limits.send : setup_.limits.receive;
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastProgress);
      if (idle >= limit) {
        Fail();
        return;
      }
      wait = std::min(wait, limit - idle);
    }
    if (curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr) !=
        CURLM_OK) {
      Fail();
      return;
    }
  }
}

// A finished exchange whose final headers never came returns false without running.
bool Transfer::AwaitHeaders() {
  if (!finished_ && !headersDone_) Run([this] { return headersDone_; });
  return headersDone_;
}

// attached_ is false once Fail has removed the handle, and then there is nothing to resume.
void Transfer::ResumeIfDrained() {
  if (paused_ && body_.Size() < kLowMark && attached_) {
    paused_ = false;
    // May hand over the held-back bytes right away (and pause again).
    if (curl_easy_pause(easy_, CURLPAUSE_CONT) != CURLE_OK) Fail();
  }
}

Transfer::ReadResult Transfer::Read(char* out, std::size_t capacity, std::size_t& got) {
  got = 0;
  // A zero capacity gives Data with got 0 and leaves the exchange untouched.
  if (capacity == 0) return ReadResult::Data;
  if (body_.Empty()) {
    ResumeIfDrained();
    if (body_.Empty() && !finished_) Run([this] { return !body_.Empty(); });
  }
  // Bytes buffered before a failure are still handed out. Failed is reported only once the queue
  // is empty.
  if (!body_.Empty()) {
    got = body_.Take(out, capacity);
    ResumeIfDrained();
    // Keep the buffer topped up without waiting, so that the socket is read
    // in large pieces while the caller takes small ones.
    if (!finished_ && !paused_ && body_.Size() < kLowMark) Run([] { return true; });
    return ReadResult::Data;
  }
  // End only when libcurl reported success and nothing is left buffered.
  return failed_ || !finished_ ? ReadResult::Failed : ReadResult::End;
}

// Starts after the first CR LF, so the status line is never matched, and stops at the closing
// empty line, which has no colon. "Content-Length:  42 " gives "42". An empty block, before the
// headers are in, gives empty, as a missing name does.
std::string Transfer::HeaderValue(std::string_view name) const {
  std::string_view block(headerBlock_);
  std::size_t start = block.find("\r\n");
  while (start != std::string_view::npos) {
    start += 2;
    std::size_t end = block.find("\r\n", start);
    if (end == std::string_view::npos) break;
    std::string_view line = block.substr(start, end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && SameText(line.substr(0, colon), name)) {
      return std::string(TrimBlanks(line.substr(colon + 1)));
    }
    start = end;
  }
  return {};
}

}  // namespace inet
