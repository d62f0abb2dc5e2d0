/*
 * Decides the picture menu's state, the save dialog's filter, the suggested file name and the
 * failure messages. SuggestedFileName converts the GBK account to UTF-8 and walks it one whole
 * character at a time. It replaces forbidden bytes and stops before the length limit, then fixes
 * the ends and device names before adding the format's extension.
 */
#include "app/core/picture_menu.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/core/format_words.h"
#include "common/gbk.h"

namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr char kEmptyAccountName[] = "QQ秀图片";

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsForbidden(unsigned char c) {
  constexpr std::string_view kForbidden = "/\\:*?\"<>|";
  return c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDeviceName(std::string_view stem) {
  std::string upper(stem);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

PictureMenuState PictureMenu(PictureFormat shown) {
  const bool enabled = shown != PictureFormat::None;
  return {enabled, enabled};
}

SaveFilter SaveFilterFor(PictureFormat format) {
  const FormatWords& words = WordsFor(format);
  return {words.still, words.extension, words.patterns};
}

std::string SuggestedFileName(const Text& accountGbk, PictureFormat format) {
  const std::string account = Utf8FromGbk(accountGbk);
  const std::string extension = SaveFilterFor(format).extension;
  const std::size_t suffixBytes = extension.empty() ? 0 : extension.size() + 1;
  // This is the room left for the stem: with "gif", 255 - 4 = 251 bytes.
  const std::size_t maxStem = kMaxNameBytes - suffixBytes;

  std::string stem;
  for (std::size_t at = 0; at < account.size();) {
    const auto lead = static_cast<unsigned char>(account[at]);
    // A sequence cut short at the end of the string is taken only as far as it goes, so the loop
    // never reads past the end.
    const std::size_t length = std::min(CharacterLength(lead), account.size() - at);
    // Only single bytes are checked, since every byte of a multi-byte UTF-8 character is 0x80 or
    // above.
    const bool bad = length == 1 && IsForbidden(lead);
    // The loop stops at the first character that would not fit whole, so no character is ever
    // split.
    if (stem.size() + length > maxStem) break;
    if (bad)
      stem += '_';
    else
      stem.append(account, at, length);
    at += length;
  }
  if (stem.empty()) stem = kEmptyAccountName;
  // This runs after the cut and the empty fallback, so it replaces the first or last byte actually
  // kept.
  if (stem.front() == '.' || stem.front() == ' ') stem.front() = '_';
  if (stem.back() == '.' || stem.back() == ' ') stem.back() = '_';
  // Not insert(0, "_"): GCC 12 warns of an overlap there (-Wrestrict) that cannot be.
  if (IsDeviceName(stem)) stem = "_" + stem;
  return suffixBytes == 0 ? stem : stem + "." + extension;
}

std::string SaveFailedMessage(std::string_view file, std::string_view reason) {
  std::string message = "无法保存文件“";
  message += file;
  message += "”。\n";
  message += reason;
  return message;
}

std::string CopyFailedMessage(std::string_view reason) {
  std::string message = "无法把图片放到剪贴板上。";
  if (!reason.empty()) {
    message += "\n";
    message += reason;
  }
  return message;
}
