// A client library that stands in front of the real one: every operation is
// passed on to the real libwininet.so next to it and written to a call log,
// so tests can see which operations WebRequest calls, with what, in what order.
// Also built with only InternetOpenA exported, to play a library that lacks
// an operation.
#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "wininet.h"

// C linkage and default visibility export each operation under its plain name, so a caller that
// looks operations up by name finds them here, and RecordedCalls can be found with dlsym.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Two separate locks, one for the call log and one for the handle list; no code path holds both at
// once.
std::mutex logMutex;
std::string callLog;
std::mutex handleMutex;
std::vector<HINTERNET> seenHandles;

// Each entry is one line, ended by '\n'.
[[maybe_unused]] void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex);
  callLog += line;
  callLog += '\n';
}

void* RealLibrary() {
  // Loaded once, on first use. The real libwininet.so is taken from the folder this library was
  // loaded from, found by asking dladdr about one of its own functions; without a file name, the
  // bare library name goes to dlopen.
  static void* handle = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&RealLibrary), &info);
    std::string path = info.dli_fname != nullptr ? info.dli_fname : "";
    path = path.substr(0, path.rfind('/') + 1) + "libwininet.so";
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }();
  return handle;
}

template <typename Function>
Function Real(const char* name) {
  // Looked up anew on every call; dlsym gives null for a name it does not find.
  return reinterpret_cast<Function>(dlsym(RealLibrary(), name));
}

// Null shows as (null) and any text in quotes, so a null and an empty string differ in the log.
[[maybe_unused]] std::string Str(LPCSTR text) { return text == nullptr ? "(null)" : '"' + std::string(text) + '"'; }

// Each handle is logged by the order in which it was made: h1, h2, h3.
[[maybe_unused]] std::string HandleName(HINTERNET handle) {
  // Names follow first sight since the last RecordedCalls: the first handle seen is h1 and the
  // next new one h2. Null is never stored and is logged as "null".
  std::lock_guard<std::mutex> lock(handleMutex);
  for (std::size_t i = 0; i < seenHandles.size(); ++i) {
    if (seenHandles[i] == handle) return "h" + std::to_string(i + 1);
  }
  if (handle == nullptr) return "null";
  seenHandles.push_back(handle);
  return "h" + std::to_string(seenHandles.size());
}

}  // namespace

// The calls since the last look, one a line; handle names start again at h1.
EXPORT const char* RecordedCalls() {
  // The static copy keeps the returned pointer valid until the next call overwrites it.
  static std::string copy;
  {
    std::lock_guard<std::mutex> lock(handleMutex);
    // Handle names start again before the log is taken; the two locks are taken one after the
    // other, never together.
    seenHandles.clear();
  }
  std::lock_guard<std::mutex> lock(logMutex);
  copy = callLog;
  callLog.clear();
  return copy.c_str();
}

EXPORT HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                               DWORD flags) {
#ifdef ONLY_OPEN
  (void)agent, (void)accessType, (void)proxy, (void)proxyBypass, (void)flags;
  // This build returns the address of a static as a non-null handle and records nothing, so only
  // the absence of the next operation is tested.
  static int dummy;
  return &dummy;
#else
  // The real call comes first so the new handle can be named in the log line.
  HINTERNET h = Real<InternetOpenA_t>("InternetOpenA")(agent, accessType, proxy, proxyBypass, flags);
  Log("InternetOpenA " + Str(agent) + " " + std::to_string(accessType) + " " + Str(proxy) + " " +
      Str(proxyBypass) + " " + std::to_string(flags) + " -> " + HandleName(h));
  return h;
#endif
}

#ifndef ONLY_OPEN
EXPORT HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port,
                                  LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                                  DWORD_PTR context) {
  // Same order: the call, then the log line with the returned handle, "null" on failure.
  HINTERNET h = Real<InternetConnectA_t>("InternetConnectA")(internet, serverName, port, userName,
                                                             password, service, flags, context);
  Log("InternetConnectA " + HandleName(internet) + " " + Str(serverName) + " " +
      std::to_string(port) + " " + Str(userName) + " " + Str(password) + " " +
      std::to_string(service) + " " + std::to_string(flags) + " " + std::to_string(context) +
      " -> " + HandleName(h));
  return h;
}

EXPORT HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName,
                                  LPCSTR version, LPCSTR referrer, LPCSTR* acceptTypes,
                                  DWORD flags, DWORD_PTR context) {
  HINTERNET h = Real<HttpOpenRequestA_t>("HttpOpenRequestA")(connect, verb, objectName, version,
                                                             referrer, acceptTypes, flags, context);
  char hexFlags[16];
  // Flags are written in fixed 8-digit hex; the accept types are logged only as present or absent.
  std::snprintf(hexFlags, sizeof hexFlags, "0x%08X", flags);
  Log("HttpOpenRequestA " + HandleName(connect) + " " + Str(verb) + " " + Str(objectName) + " " +
      Str(version) + " " + Str(referrer) + " " + (acceptTypes == nullptr ? "(null)" : "types") +
      " " + hexFlags + " " + std::to_string(context) + " -> " + HandleName(h));
  return h;
}

EXPORT BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD length) {
  DWORD value = 0;
  // The value is read only when the buffer holds exactly one DWORD; otherwise 0 is logged with the
  // given length. The line is written before the real call.
  if (buffer != nullptr && length == sizeof value) value = *static_cast<DWORD*>(buffer);
  Log("InternetSetOptionA " + HandleName(internet) + " " + std::to_string(option) + " " +
      std::to_string(value) + " " + std::to_string(length));
  return Real<InternetSetOptionA_t>("InternetSetOptionA")(internet, option, buffer, length);
}

EXPORT BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength,
                             LPVOID optional, DWORD optionalLength) {
  // Only the two lengths are logged, not the header text or the body, so tests check the headers
  // by their length.
  Log("HttpSendRequestA " + HandleName(request) + " " + std::to_string(headersLength) + " " +
      std::to_string(optionalLength));
  return Real<HttpSendRequestA_t>("HttpSendRequestA")(request, headers, headersLength, optional,
                                                      optionalLength);
}

EXPORT BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, DWORD* read) {
  const BOOL ok = Real<InternetReadFile_t>("InternetReadFile")(file, buffer, toRead, read);
  // The count read is logged after the call, or 0 when no count pointer is given.
  Log("InternetReadFile " + HandleName(file) + " " + std::to_string(toRead) + " -> " +
      std::to_string(read != nullptr ? *read : 0));
  return ok;
}

EXPORT BOOL HttpQueryInfoA(HINTERNET request, DWORD level, LPVOID buffer, DWORD* length,
                           DWORD* index) {
  // Logged before the call, so the length shown is the buffer size passed in, not what the query
  // reports back.
  Log("HttpQueryInfoA " + HandleName(request) + " " + std::to_string(level) + " " +
      std::to_string(length != nullptr ? *length : 0) + " " + (index == nullptr ? "(null)" : "i"));
  return Real<HttpQueryInfoA_t>("HttpQueryInfoA")(request, level, buffer, length, index);
}

EXPORT BOOL InternetCloseHandle(HINTERNET internet) {
  // Logged while the handle is still open, before it goes to the real close.
  Log("InternetCloseHandle " + HandleName(internet));
  return Real<InternetCloseHandle_t>("InternetCloseHandle")(internet);
}
#endif
