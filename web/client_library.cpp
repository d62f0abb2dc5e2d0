/*
 * Resolves each client operation on first use from a library opened at run time, and exposes it as
 * a wrapper of the same name in namespace client. One operation list expands into the enum index,
 * the name table and the wrappers, so all three stay in step. Each wrapper calls Bind, which opens
 * the library once, looks the name up and caches the pointer in boundOperations.
 * ReleaseClientLibrary empties that cache before closing the handle, and a new test path takes
 * effect only after such a release.
 */
#include "web/client_library.h"

#include <array>
#include <string>

#include "common/fatal_error.h"
#include "web/client_binding.h"

namespace {

// Both this enum and kOperationNames expand the same list in the same order, so an enumerator
// indexes its own name; kOperationCount sizes both arrays.
enum Operation {
#define SHOW_VIEWER_OPERATION_ENUM(result, name, parameters, arguments) k##name,
  SHOW_VIEWER_CLIENT_OPERATIONS(SHOW_VIEWER_OPERATION_ENUM)
#undef SHOW_VIEWER_OPERATION_ENUM
      kOperationCount
};

constexpr std::array<const char*, kOperationCount> kOperationNames = {
#define SHOW_VIEWER_OPERATION_NAME(result, name, parameters, arguments) #name,
    SHOW_VIEWER_CLIENT_OPERATIONS(SHOW_VIEWER_OPERATION_NAME)
#undef SHOW_VIEWER_OPERATION_NAME
};

// Event-loop thread only, like every caller of the client.
void* libraryHandle = nullptr;
// A null entry means not yet looked up.
std::array<client_binding::Function, kOperationCount> boundOperations{};
// Empty means the platform's own search.
std::string pathForTesting;

client_binding::Function Bind(Operation operation) {
  client_binding::Function& bound = boundOperations[operation];
  if (bound != nullptr) return bound;
  const char* name = kOperationNames[operation];
  const std::string library = client_binding::LibraryFileName();
  if (libraryHandle == nullptr) {
    std::string why;
    // `why` collects the reason for each failed attempt, and the fatal text ends with it.
    libraryHandle = client_binding::OpenLibrary(pathForTesting, why);
    if (libraryHandle == nullptr) {
      FatalError("The HTTP client library " + library + " could not be loaded (needed for " +
                 name + ")." + why);
    }
  }
  // `bound` refers into the cache, so this assignment also stores the pointer for later calls.
  bound = client_binding::FindOperation(libraryHandle, name);
  if (bound == nullptr) {
    FatalError(std::string("The operation ") + name +
               " could not be found in the HTTP client library " + library + ".");
  }
  return bound;
}

// The operation as the platform declares it, calling convention included.
template <typename Function>
Function Bound(Operation operation) {
  return reinterpret_cast<Function>(Bind(operation));
}

}  // namespace

namespace client {
// For example, client::InternetOpenA casts the cached pointer to the type of the global
// ::InternetOpenA and forwards its own arguments to it.
#define SHOW_VIEWER_DEFINE_CLIENT_WRAPPER(result, name, parameters, arguments) \
  result name parameters { return Bound<decltype(&::name)>(k##name) arguments; }
SHOW_VIEWER_CLIENT_OPERATIONS(SHOW_VIEWER_DEFINE_CLIENT_WRAPPER)
#undef SHOW_VIEWER_DEFINE_CLIENT_WRAPPER
}  // namespace client

bool ClientLibraryLoaded() { return libraryHandle != nullptr; }

void ReleaseClientLibrary() {
  if (libraryHandle == nullptr) return;
  // The cache is emptied first, so no pointer into the closed library can be reused.
  boundOperations.fill(nullptr);
  client_binding::CloseLibrary(libraryHandle);
  libraryHandle = nullptr;
}

void SetClientLibraryPathForTesting(const std::string& path) {
  // Releasing first makes the next operation reopen the library from the new path.
  ReleaseClientLibrary();
  pathForTesting = path;
}
