// MainWindow on Windows: the tool's one window, a top-level of its own class
// with a fixed frame, system menu and close box (no minimise or maximise box),
// the button-face colour, DEFAULT_GUI_FONT, the program's icon and a taskbar
// button of its own. It holds PromptLabel (STATIC), AccountEdit (EDIT),
// ShowButton (BUTTON) and ShowPicture (picture_box.h) at the places of
// window_layout.h; the caption is "Vistrel Ombrun制作 " and the maker's
// account. Everything is built from constants compiled into the program.
//
// A click on ShowButton (mouse, or Space while it has the focus) posts a
// lookup to the window, which runs ShowLookup when the message is dispatched.
// ShowButton is never the default button: Enter does not press it, whatever
// IsDialogMessage or DM_SETDEFID try. The focus goes back to the control that
// had it when the window was last deactivated (AccountEdit the first time).
// The keys that the window handles before its controls are window_keys.h's;
// the message loop sends every message of the window through them and
// IsDialogMessage (message_loop.h).
//
// Closing the window (close box, Alt+F4, Esc) destroys it with its controls at
// once and posts the quit request with code 0. The object itself stays, and
// must outlive every lookup that runs for it: a lookup whose window has gone
// meanwhile sees IsAlive() false and leaves the controls alone.
#ifndef SHOW_VIEWER_APP_WIN32_MAIN_WINDOW_H
#define SHOW_VIEWER_APP_WIN32_MAIN_WINDOW_H

#include <windows.h>

#include <string>

#include "app/win32/picture_box.h"
#include "common/text.h"

class MainWindow {
 public:
  explicit MainWindow(Text pictureHost);
  ~MainWindow();  // destroys the window if it is still there
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The caption: the title followed by the maker's account.
  static std::wstring Caption();
  // True for a window of MainWindow's class (the message loop asks).
  static bool IsMainWindow(HWND window);

  // Registers MainWindow's window class (once per process) and readies the
  // common controls; false when the class cannot be registered.
  static bool RegisterWindowClass(HINSTANCE instance);
  // Creates the window with its controls at its centred place, not yet shown
  // (registering the class first if need be). False when it cannot be made.
  bool Create(HINSTANCE instance);
  // Shows the window and activates it; the focus goes to AccountEdit.
  void Show();

  // False before Create and from the window's WM_DESTROY on.
  bool IsAlive() const { return alive_; }
  HWND Handle() const { return window_; }
  HWND PromptLabel() const { return promptLabel_; }
  HWND AccountEdit() const { return accountEdit_; }
  HWND ShowButton() const { return showButton_; }
  PictureBox& ShowPicture() { return showPicture_; }

  // AccountEdit's text as typed.
  std::u16string AccountText() const;
  void SetPicture(const Bytes& bytes) { showPicture_.SetPicture(bytes); }
  // Lookups that have run to their end, whether or not the window still
  // existed then (for tests and diagnostics).
  int LookupsFinished() const { return lookupsFinished_; }

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateControls(HINSTANCE instance);
  void OnCommand(WPARAM wParam);
  void OnActivate(WPARAM wParam);
  void RestoreFocus();
  void RunLookup();

  const Text pictureHost_;
  HWND window_ = nullptr;
  bool alive_ = false;
  HWND promptLabel_ = nullptr;
  HWND accountEdit_ = nullptr;
  HWND showButton_ = nullptr;
  PictureBox showPicture_;
  HFONT font_ = nullptr;
  HWND focusBeforeDeactivation_ = nullptr;
  int lookupsFinished_ = 0;
};

#endif
