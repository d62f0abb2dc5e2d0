// The client library on Linux: our own libwininet.so, looked for beside the
// running executable, then in the install tree relative to it (an installed
// tree moved as a whole to another prefix), then in the configured install
// location.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "client_library_location.h"
#include "web/client_binding.h"

namespace client_binding {

namespace {

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string exe(path, static_cast<std::size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

void* Attempt(const std::string& path, std::string& why) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why += "\n" + path + (error != nullptr ? std::string(": ") + error : std::string());
  }
  return handle;
}

}  // namespace

const char* LibraryFileName() { return SHOW_VIEWER_CLIENT_LIBRARY_NAME; }

void* OpenLibrary(const std::string& testPath, std::string& why) {
  if (!testPath.empty()) return Attempt(testPath, why);
  const std::string folder = ExecutableFolder();
  void* handle = Attempt(folder + "/" SHOW_VIEWER_CLIENT_LIBRARY_NAME, why);
  if (handle == nullptr) {
    handle = Attempt(
        folder + "/" SHOW_VIEWER_CLIENT_LIBRARY_FROM_BINDIR "/" SHOW_VIEWER_CLIENT_LIBRARY_NAME,
        why);
  }
  if (handle == nullptr) {
    handle = Attempt(SHOW_VIEWER_CLIENT_LIBRARY_INSTALL_DIR "/" SHOW_VIEWER_CLIENT_LIBRARY_NAME,
                     why);
  }
  return handle;
}

Function FindOperation(void* library, const char* name) {
  dlerror();
  return reinterpret_cast<Function>(dlsym(library, name));
}

void CloseLibrary(void* library) { dlclose(library); }

}  // namespace client_binding
