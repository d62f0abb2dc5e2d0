// The picture box's context menu, for every view: its two items, when they
// are enabled, the name that "save as" suggests with the format's filter, and
// the messages of a copy or save that failed. Texts are UTF-8; "&" marks an
// item's access key, as both toolkits spell it.
//
// Both items, and Ctrl+S, work only while a picture shows. "Copy" puts the
// frame on the screen at natural size on the clipboard; "save as" writes the
// bytes that the lookup received, unchanged (common/save_file.h), under a name that
// the user picks, starting from SuggestedFileName.
#ifndef SHOW_VIEWER_APP_CORE_PICTURE_MENU_H
#define SHOW_VIEWER_APP_CORE_PICTURE_MENU_H

#include <string>
#include <string_view>

#include "common/text.h"
#include "picture/recognize.h"

inline constexpr char kCopyPictureItem[] = "复制图片(&C)";
inline constexpr char kSavePictureItem[] = "图片另存为(&S)…";

// The title of the save dialog and of the message boxes about copy and save.
inline constexpr char kSavePictureTitle[] = "图片另存为";
inline constexpr char kCopyPictureTitle[] = "复制图片";

struct PictureMenuState {
  bool copyEnabled = false;
  bool saveEnabled = false;  // also whether Ctrl+S opens the save dialog
  bool operator==(const PictureMenuState&) const = default;
};

// Both items enabled while a picture of a recognised format shows (the box
// has none for PictureFormat::None), both disabled otherwise.
PictureMenuState PictureMenu(PictureFormat shown);

// The save dialog's filter for a format, in the format's words
// (format_words.h): its name ("GIF 图片"), the extension of the suggested
// name without its dot ("gif"), and the patterns the filter lists, separated
// by single spaces ("*.jpg *.jpeg"). None has no extension and the pattern
// "*".
struct SaveFilter {
  const char* name;
  const char* extension;
  const char* patterns;
};
SaveFilter SaveFilterFor(PictureFormat format);

// "<account>.<extension>" (UTF-8): the extension follows the recognised
// format, never the picture's address. The account is the one that the
// lookup asked for (GBK), made safe as a file name on every platform:
// - control characters and / \ : * ? " < > | become "_";
// - a leading dot or space, and a trailing dot or space, become "_" (a name
//   that starts with a dot is hidden; Windows drops a trailing one);
// - a name that Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to
//   COM9, LPT1 to LPT9, in any case) gets a "_" in front;
// - it is cut, at a whole character, so that the name takes at most 255
//   bytes, which every file system here allows;
// - an empty account gives "QQ秀图片".
std::string SuggestedFileName(const Text& accountGbk, PictureFormat format);

// The message of a save that failed: the file (UTF-8, as the user picked it)
// and the system's reason.
std::string SaveFailedMessage(std::string_view file, std::string_view reason);
// The message of a copy that failed; the reason may be empty.
std::string CopyFailedMessage(std::string_view reason);

#endif
