// What a screen reader reads of the window through MSAA, asked the way a
// client asks (AccessibleObjectFromWindow): the edit box takes its name from
// the label just before it, and the picture box is a graphic whose name says
// that it holds the picture and whose description says what shows, changing
// with each lookup; an object kept after its window went answers with an
// error, not a crash. Messages that another process sends the box, whatever
// they carry, change nothing of this.
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/form.h"
#include "app/core/picture_description.h"
#include "app/win32/box_accessible.h"
#include "app/win32/com_apartment.h"
#include "common/win32/wide_text.h"
#include "win32_test_support.h"

namespace {

using win32test::WindowTest;

// The object that a client gets for `window`'s client area; null when none.
IAccessible* ClientObject(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidIAccessible,
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// A text property of an object: what `get` gives, "(failed)" when it fails.
template <typename Get>
std::wstring TextOf(Get get) {
  BSTR text = nullptr;
  if (FAILED(get(&text))) return L"(failed)";
  std::wstring value = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return value;
}

std::wstring NameOf(IAccessible* object) {
  return TextOf([&](BSTR* text) { return object->get_accName(Self(), text); });
}
std::wstring DescriptionOf(IAccessible* object) {
  return TextOf([&](BSTR* text) { return object->get_accDescription(Self(), text); });
}
long RoleOf(IAccessible* object) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(Self(), &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

// Runs send_messages.exe (beside this program) with `arguments`, handling
// this thread's messages meanwhile, since the messages it sends wait for the
// window to answer them; its exit code, or -1 when it cannot be run or does
// not end within a minute.
int SendMessagesFromAnotherProcess(const std::wstring& arguments) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring program =
      (std::filesystem::path(self).parent_path() / L"send_messages.exe").native();
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  const bool ended = win32test::PumpUntil(
      [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; },
      std::chrono::minutes(1));
  DWORD code = 0;
  if (!ended || !GetExitCodeProcess(process.hProcess, &code)) {
    TerminateProcess(process.hProcess, 1);
    code = static_cast<DWORD>(-1);
  }
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

class AccessibilityTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureComApartment());
    Open();
  }
};

TEST_F(AccessibilityTest, TheEditBoxIsNamedByItsLabelJustBeforeIt) {
  EXPECT_EQ(GetWindow(window->accountEdit(), GW_HWNDPREV), window->promptLabel())
      << "the label comes just before the edit box in z-order";
  IAccessible* edit = ClientObject(window->accountEdit());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(NameOf(edit), WideFromUtf8(kPromptLabel.text));
  edit->Release();
}

TEST_F(AccessibilityTest, ThePictureBoxIsAGraphicNamedForThePictureDescribingWhatShows) {
  IAccessible* box = ClientObject(window->pictureBox().window());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(RoleOf(box), ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(NameOf(box), WideFromUtf8(kPictureBoxName));
  EXPECT_EQ(DescriptionOf(box), WideFromUtf8(kNoPictureDescription));
  VARIANT state;
  VariantInit(&state);
  ASSERT_TRUE(SUCCEEDED(box->get_accState(Self(), &state)));
  EXPECT_EQ(state.lVal & STATE_SYSTEM_FOCUSABLE, 0);

  // The same object follows the lookups.
  for (const char* account : {"10002", "10006", "10001"}) {
    window->pictureBox().SetPicture(win32test::AsBytes(win32test::SampleBytes(account)),
                                    Text(account));
    const PictureFacts facts = window->pictureBox().Facts();
    const std::wstring description = DescriptionOf(box);
    EXPECT_EQ(description, WideFromUtf8(PictureDescription(facts))) << account;
    EXPECT_NE(description.find(std::to_wstring(facts.size.width)), std::wstring::npos);
  }
  window->pictureBox().SetPicture(Bytes(), Text());
  EXPECT_EQ(DescriptionOf(box), WideFromUtf8(kNoPictureDescription));

  // Kept after the window went: an error, not a crash.
  DestroyWindow(window->window());
  EXPECT_EQ(DescriptionOf(box), L"(failed)");
  EXPECT_EQ(RoleOf(box), -1);
  box->Release();
}

TEST_F(AccessibilityTest, MessagesFromAnotherProcessCannotMakeTheBoxWriteThroughTheirArguments) {
  window->pictureBox().SetPicture(win32test::AsBytes(win32test::SampleBytes("10006")),
                                  Text("10006"));
  const HWND box = window->pictureBox().window();
  // A string of this process's own, whose address another process may well
  // know or guess.
  std::wstring mine = L"mine";
  // The first messages of the applications' range, with lParam an address
  // that is nobody's, and then the string's.
  for (const auto address : {ULONG_PTR{0x1234}, reinterpret_cast<ULONG_PTR>(&mine)}) {
    wchar_t arguments[96];
    std::swprintf(arguments, 96, L"%llx %x %x 0 %llx",
                  static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(box)), WM_APP,
                  WM_APP + 0xFF, static_cast<unsigned long long>(address));
    EXPECT_EQ(SendMessagesFromAnotherProcess(arguments), 0) << address;
  }
  EXPECT_EQ(mine, L"mine");
  ASSERT_TRUE(IsWindow(box));
  IAccessible* object = ClientObject(box);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(DescriptionOf(object), WideFromUtf8(PictureDescription(window->pictureBox().Facts())));
  EXPECT_NE(DescriptionOf(object).find(L"GIF"), std::wstring::npos);
  object->Release();
}

}  // namespace
