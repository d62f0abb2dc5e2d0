// A wininet.dll that an attacker could leave beside the program or in the
// current folder: it exports the client's first operation under its real name
// and a marker, so a test can tell whether this copy was the one loaded.
#include <windows.h>

extern "C" __declspec(dllexport) void* InternetOpenA(const char*, DWORD, const char*, const char*,
                                                     DWORD) {
  static int planted;
  return &planted;
}

extern "C" __declspec(dllexport) int PlantedClientMarker() { return 1; }
