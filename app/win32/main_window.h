// MainWindow on Windows: the tool's one window, a top-level of its own class
// with a fixed frame, system menu and close box (no minimise or maximise box),
// the button-face colour, the face of DEFAULT_GUI_FONT, the program's icon and
// a taskbar button of its own. It holds PromptLabel (STATIC), AccountEdit
// (EDIT), ShowButton (BUTTON) and ShowPicture (picture_box.h), with the places,
// texts and caption of the app core's form (app/core/form.h).
//
// The form is laid out at the display scale of the window's monitor (dpi.h):
// the outer size, each control's rectangle and the picture box scale by
// DPI / 96, the font is DEFAULT_GUI_FONT's face at that DPI, the icons are
// the sizes the system asks for at that DPI, and the box composes its picture
// at that scale. The window is placed at the primary monitor's scale and laid
// out at its own, both from one source (dpi.h). At every scale its outer
// size is exactly the form's, scaled: WM_GETDPISCALEDSIZE answers that size
// for a coming DPI, and at WM_DPICHANGED (moved to a monitor of another
// scale, or the scale changed) the window lays the form out again, box first
// so that no frame is drawn at the old scale afterwards, and takes the
// position that the system suggests with that size.
//
// A click on ShowButton (mouse, or Space while it has the focus) posts a
// lookup to the window, which runs the core's ShowLookup, with this object as
// its view, when the message is dispatched.
// ShowButton is never the default button: Enter does not press it, whatever
// IsDialogMessage or DM_SETDEFID try. The focus goes back to the control that
// had it when the window was last deactivated (AccountEdit the first time).
// The keys that the window handles before its controls are window_keys.h's;
// the message loop sends every message of the window through them and
// IsDialogMessage (message_loop.h).
//
// A right-click on ShowPicture, or the Menu key or Shift+F10 while ShowButton
// has the focus, opens the picture's context menu (picture_actions.h) at the
// click or at the box; "copy" puts the frame on screen on the clipboard, and
// "save as" and Ctrl+S open the save dialog (save_dialog.h) and write the
// picture's bytes as they were received. Without a picture both items are
// disabled and Ctrl+S does nothing. A window closed while the dialog is open
// takes the dialog with it, and nothing is written.
//
// Closing the window (close box, Alt+F4, Esc) destroys it with its controls at
// once and posts the quit request with code 0. The object itself stays, and
// must outlive every lookup that runs for it: a lookup whose window has gone
// meanwhile sees WindowAlive() false and leaves the controls alone.
#ifndef SHOW_VIEWER_APP_WIN32_MAIN_WINDOW_H
#define SHOW_VIEWER_APP_WIN32_MAIN_WINDOW_H

#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/core/geometry.h"
#include "app/core/show_lookup.h"
#include "app/win32/gdi_handles.h"
#include "app/win32/picture_box.h"
#include "app/win32/save_dialog.h"
#include "common/text.h"

class MainWindow : private LookupView {
 public:
  explicit MainWindow(Text pictureHost);
  ~MainWindow();  // destroys the window if it is still there
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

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
  bool WindowAlive() const override;
  HWND window() const { return window_; }
  HWND promptLabel() const { return promptLabel_; }
  HWND accountEdit() const { return accountEdit_; }
  HWND showButton() const { return showButton_; }
  PictureBox& pictureBox() { return pictureBox_; }
  // The display scale that the form is laid out for.
  DisplayScale scale() const { return scale_; }

  // AccountEdit's text as typed.
  std::u16string AccountText() const;
  void SetPicture(Bytes bytes, const Text& account) override {
    pictureBox_.SetPicture(std::move(bytes), account);
  }
  // The picture menu's items, as they are now.
  PictureMenuState MenuState() const;
  // The menu's actions. Copy and save do nothing without a picture; a
  // failure shows a message box over the window.
  void CopyPicture();
  void SavePictureAs(SaveDialogKind kind = SaveDialogKind::kItemDialog);
  // Writes the picture's bytes to `path` as the dialog's choice would; false
  // when there is no picture or the write failed (and the message was shown).
  bool SavePictureTo(const std::filesystem::path& path);

  // Lookups that have run to their end, whether or not the window still
  // existed then (for tests and diagnostics).
  int LookupsFinished() const { return lookupsFinished_; }

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  Text AccountGbk() const override;
  bool CreateControls(HINSTANCE instance);
  // Places the controls, makes the font and loads the icons for `scale`.
  void LayOut(DisplayScale scale);
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam);
  // WM_CONTEXTMENU from `from` at `at` (screen, or -1 from the keyboard);
  // false when it is not the picture's menu.
  bool OnContextMenu(HWND from, LPARAM at);
  void OnActivate(WPARAM wParam);
  void RestoreFocus();
  void RunLookup();

  const Text pictureHost_;
  HWND window_ = nullptr;
  bool alive_ = false;
  HWND promptLabel_ = nullptr;
  HWND accountEdit_ = nullptr;
  HWND showButton_ = nullptr;
  PictureBox pictureBox_;
  DisplayScale scale_;
  // The window's own, made for scale_; they outlive the window (~MainWindow
  // destroys it first), since the controls use them until they go.
  OwnedFont font_;
  OwnedIcon bigIcon_;
  OwnedIcon smallIcon_;
  HWND focusBeforeDeactivation_ = nullptr;
  int lookupsFinished_ = 0;
  bool saveDialogOpen_ = false;
};

#endif
