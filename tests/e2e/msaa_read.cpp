// An outside MSAA client for the Windows end-to-end test: finds the top-level
// window whose caption starts with the text given as its argument, and prints
// what a screen reader reads of its controls, as UTF-8, one line each:
//   <window class> role=<role> name=<name> description=<description>
// for every child window in z-order. Exit code 1 when no window matches.
#include <ole2.h>
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// IAccessible's IID, spelled out: the one in mingw-w64's liboleacc.a is wrong.
constexpr GUID kIidIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string Utf8(const wchar_t* text, int length) {
  if (!text || length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string Property(IAccessible* object,
                     HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (FAILED((object->*get)(self, &text))) return "(failed)";
  std::string value = Utf8(text, text ? static_cast<int>(SysStringLen(text)) : 0);
  SysFreeString(text);
  return value;
}

struct Search {
  std::wstring prefix;
  HWND found = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Search search{argv[1]};
  EnumWindows(
      [](HWND window, LPARAM data) {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t caption[256] = {};
        GetWindowTextW(window, caption, 256);
        if (std::wstring(caption).rfind(search->prefix, 0) != 0) return TRUE;
        search->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  for (HWND child = GetWindow(search.found, GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t type[64] = {};
    GetClassNameW(child, type, 64);
    IAccessible* object = nullptr;
    long role = -1;
    std::string name = "(none)", description = "(none)";
    if (SUCCEEDED(AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT),
                                             kIidIAccessible, reinterpret_cast<void**>(&object))) &&
        object) {
      VARIANT self;
      VariantInit(&self);
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      VARIANT value;
      VariantInit(&value);
      if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4) role = value.lVal;
      name = Property(object, &IAccessible::get_accName);
      description = Property(object, &IAccessible::get_accDescription);
      object->Release();
    }
    std::printf("%s role=%ld name=%s description=%s\n", Utf8(type, lstrlenW(type)).c_str(), role,
                name.c_str(), description.c_str());
  }
  std::fflush(stdout);
  CoUninitialize();
  return 0;
}
