// How every program shows a name it did not choose (one recorded in a
// difference file, one found by walking a tree, one typed on a command line)
// to a person, on a terminal, in a log or in a window: the name can neither
// move the cursor, retitle the window, forge a line, nor be mistaken for
// another name.
//
// The style is the shell's $'...' quoting, as GNU ls uses it:
// - a name of printable UTF-8 characters without a ' is shown as it is;
// - any other name is shown quoted: runs of printable characters inside
//   '...', and everything else inside $'...' as escapes: \t, \n, \r, \' for
//   the quote, and \NNN (three octal digits) for every other byte that is a
//   control (C0, DEL, C1 written as UTF-8), part of a character that breaks a
//   line (U+2028, U+2029) or of an invisible format character, or not UTF-8
//   at all (stray, truncated or overlong sequences, surrogates). So
//   "a\x1b[2Jb" is shown as 'a'$'\033''[2Jb', "it's" as 'it'$'\'''s', and
//   the empty name as ''.
// - The invisible format characters are those that reorder or hide what
//   follows them, so that "invoice_<U+202E>gpj.exe" would pass for
//   "invoice_exe.jpg": the bidirectional marks, embeddings, overrides and
//   isolates (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), the
//   zero-width characters and invisible operators (U+200B..U+200D,
//   U+2060..U+2064), the byte order mark (U+FEFF), and the rest of Unicode's
//   format category: the soft hyphen, the deprecated format controls
//   (U+206A..U+206F), the interlinear annotation marks, the tag characters
//   and the few prepended marks of other scripts. That name is shown as
//   'invoice_'$'\342\200\256''gpj.exe'.
// Pasted into a POSIX shell, the shown text is the name again, byte for byte.
// Header-only, so that programs that link nothing of the platform layer show
// names by the same rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Utf8.h"

namespace platform {
namespace shown_name_detail {

// Unicode's format characters (general category Cf).
inline bool IsFormat(uint32_t cp) {
  static constexpr struct {
    uint32_t first, last;
  } kRanges[] = {
      {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
      {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const auto& r : kRanges) {
    if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

// Whether the character starting at name[at] may be shown as it is; its
// length in *length either way (1 for a byte that is not UTF-8).
inline bool Printable(std::string_view name, std::size_t at, std::size_t* length) {
  uint32_t cp = 0;
  const std::size_t len = mvr::DecodeUtf8(name, at, &cp);
  *length = len == 0 ? 1 : len;
  if (len == 0) return false;
  const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
  const bool breaksLine = cp == 0x2028 || cp == 0x2029;
  return !control && !breaksLine && !IsFormat(cp) && cp != '\'';
}

inline void Escape(std::string_view bytes, std::string* out) {
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\t': *out += "\\t"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      case '\'': *out += "\\'"; break;
      default:
        *out += '\\';
        *out += static_cast<char>('0' + (c >> 6));
        *out += static_cast<char>('0' + ((c >> 3) & 7));
        *out += static_cast<char>('0' + (c & 7));
    }
  }
}

}  // namespace shown_name_detail

inline std::string ShownName(std::string_view name) {
  using shown_name_detail::Printable;
  bool plain = !name.empty();
  for (std::size_t i = 0, len = 0; plain && i < name.size(); i += len) plain = Printable(name, i, &len);
  if (plain) return std::string(name);
  if (name.empty()) return "''";

  std::string shown;
  shown.reserve(name.size() + 8);
  for (std::size_t i = 0; i < name.size();) {
    std::size_t len = 0;
    const std::size_t start = i;
    const bool printable = Printable(name, i, &len);
    while (i < name.size() && Printable(name, i, &len) == printable) i += len;
    shown += printable ? "'" : "$'";
    if (printable) {
      shown.append(name.substr(start, i - start));
    } else {
      shown_name_detail::Escape(name.substr(start, i - start), &shown);
    }
    shown += '\'';
  }
  return shown;
}

}  // namespace platform
