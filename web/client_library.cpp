#include "web/client_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <string>

#include "common/fatal_error.h"

namespace {

enum Operation {
  kInternetOpenA,
  kInternetConnectA,
  kHttpOpenRequestA,
  kInternetSetOptionA,
  kHttpSendRequestA,
  kInternetReadFile,
  kHttpQueryInfoA,
  kInternetCloseHandle,
  kOperationCount
};

constexpr std::array<const char*, kOperationCount> kOperationNames = {
    "InternetOpenA",    "InternetConnectA", "HttpOpenRequestA", "InternetSetOptionA",
    "HttpSendRequestA", "InternetReadFile", "HttpQueryInfoA",   "InternetCloseHandle"};

// Event-loop thread only, like every caller of the client.
void* libraryHandle = nullptr;
std::array<void*, kOperationCount> boundOperations{};
std::string pathForTesting;

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string exe(path, static_cast<std::size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

void* OpenLibrary(const char* operation) {
  std::string tried;
  auto attempt = [&tried](const std::string& path) -> void* {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      tried += "\n" + path + (why != nullptr ? std::string(": ") + why : std::string());
    }
    return handle;
  };
  void* handle = nullptr;
  if (!pathForTesting.empty()) {
    handle = attempt(pathForTesting);
  } else {
    const std::string folder = ExecutableFolder();
    handle = attempt(folder + "/" SHOW_VIEWER_CLIENT_LIBRARY_NAME);
    if (handle == nullptr) {  // an installed tree moved as a whole to another prefix
      handle = attempt(folder + "/" SHOW_VIEWER_CLIENT_LIBRARY_FROM_BINDIR
                                "/" SHOW_VIEWER_CLIENT_LIBRARY_NAME);
    }
    if (handle == nullptr) {
      handle = attempt(SHOW_VIEWER_CLIENT_LIBRARY_INSTALL_DIR "/" SHOW_VIEWER_CLIENT_LIBRARY_NAME);
    }
  }
  if (handle == nullptr) {
    FatalError("The HTTP client library " SHOW_VIEWER_CLIENT_LIBRARY_NAME
               " could not be loaded (needed for " +
               std::string(operation) + ")." + tried);
  }
  return handle;
}

void* Bind(Operation operation) {
  void*& bound = boundOperations[operation];
  if (bound != nullptr) return bound;
  const char* name = kOperationNames[operation];
  if (libraryHandle == nullptr) libraryHandle = OpenLibrary(name);
  dlerror();
  void* found = dlsym(libraryHandle, name);
  if (found == nullptr) {
    FatalError(std::string("The operation ") + name +
               " could not be found in the HTTP client library " SHOW_VIEWER_CLIENT_LIBRARY_NAME
               ".");
  }
  bound = found;
  return bound;
}

template <typename Function>
Function Bound(Operation operation) {
  return reinterpret_cast<Function>(Bind(operation));
}

}  // namespace

namespace client {

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                        DWORD flags) {
  return Bound<InternetOpenA_t>(kInternetOpenA)(agent, accessType, proxy, proxyBypass, flags);
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort,
                           LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                           DWORD_PTR context) {
  return Bound<InternetConnectA_t>(kInternetConnectA)(internet, serverName, serverPort, userName,
                                                      password, service, flags, context);
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context) {
  return Bound<HttpOpenRequestA_t>(kHttpOpenRequestA)(connect, verb, objectName, version,
                                                      referrer, acceptTypes, flags, context);
}

BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
  return Bound<InternetSetOptionA_t>(kInternetSetOptionA)(internet, option, buffer, bufferLength);
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength) {
  return Bound<HttpSendRequestA_t>(kHttpSendRequestA)(request, headers, headersLength, optional,
                                                      optionalLength);
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  return Bound<InternetReadFile_t>(kInternetReadFile)(file, buffer, bytesToRead, bytesRead);
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, DWORD* bufferLength,
                    DWORD* index) {
  return Bound<HttpQueryInfoA_t>(kHttpQueryInfoA)(request, infoLevel, buffer, bufferLength, index);
}

BOOL InternetCloseHandle(HINTERNET internet) {
  return Bound<InternetCloseHandle_t>(kInternetCloseHandle)(internet);
}

}  // namespace client

bool ClientLibraryLoaded() { return libraryHandle != nullptr; }

void ReleaseClientLibrary() {
  if (libraryHandle == nullptr) return;
  boundOperations.fill(nullptr);
  dlclose(libraryHandle);
  libraryHandle = nullptr;
}

void SetClientLibraryPathForTesting(const std::string& path) {
  ReleaseClientLibrary();
  pathForTesting = path;
}
