// The client library is the system's wininet.dll even when another file of
// that name lies beside the program and in the current folder (both are this
// test's own folder): the planted copy must never be loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "web/client_library.h"
#include "web/web_request.h"

namespace {

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return std::wstring(path, length);
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

}  // namespace

TEST(PlantedClientLibrary, IsNeverLoadedAndTheSystemCopyIs) {
  ASSERT_EQ(GetFileAttributesW(L"wininet.dll") == INVALID_FILE_ATTRIBUTES, false)
      << "the planted copy must lie in the current folder for this test to mean anything";
  ReleaseClientLibrary();
  ASSERT_EQ(GetModuleHandleW(L"wininet.dll"), nullptr) << "nothing is loaded before first use";

  // A request to a port where nothing listens: it fails, but binds the client.
  EXPECT_TRUE(WebRequest(Text("127.0.0.1:1/x")).empty());
  ASSERT_TRUE(ClientLibraryLoaded());

  HMODULE loaded = GetModuleHandleW(L"wininet.dll");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(GetProcAddress(loaded, "PlantedClientMarker"), nullptr);
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring expected = Lower(std::wstring(system, length) + L"\\wininet.dll");
  EXPECT_EQ(Lower(ModulePath(loaded)), expected);
  ReleaseClientLibrary();
}
