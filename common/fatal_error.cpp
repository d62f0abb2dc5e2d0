#include "common/fatal_error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<FatalErrorHandler> installedHandler{nullptr};

}  // namespace

void SetFatalErrorHandler(FatalErrorHandler handler) { installedHandler.store(handler); }

void FatalError(std::string_view message) {
  if (FatalErrorHandler handler = installedHandler.exchange(nullptr)) {
    handler(message);  // shows the message; should not return
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
  }
  std::_Exit(-1);
}

void OutOfMemory(std::size_t bytes) {
  // Formatted into a fixed buffer: the heap may be what ran out.
  char message[96];
  std::snprintf(message, sizeof message, "Out of memory: %zu bytes could not be allocated.",
                bytes);
  FatalError(message);
}
