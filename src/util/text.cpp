/*
 * Builds the UTF-8 helpers on one decoder, utf8_sequence, which the validity check, the repair,
 * the quoting and the text check use to step through input one character at a time. Each caller
 * handles a 0 result its own way: it stops, escapes one byte as \xNN, or reports the line.
 */
#include "util/text.h"

#include <cstdint>
#include <cstdio>

namespace qingshi {

namespace {

// Always four characters: byte 0x1b gives "\x1b", and 8 bytes hold that and the terminator.
void append_hex(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  out += buf;
}

}  // namespace

size_t utf8_sequence(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  size_t n;
  uint32_t cp;
  // Leads 0xC0, 0xC1 and 0xF5 and above fall to the else branch, because they can only begin
  // overlong or out-of-range forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Two-byte overlongs are already excluded by the lead range. E0 80 80 decodes to 0, below 0x800,
  // and is rejected.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const size_t n = utf8_sequence(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t n = utf8_sequence(text);
    // Only the bad byte is escaped, and decoding resumes at the next byte, so a valid character
    // after it is kept.
    if (n == 0) {
      append_hex(out, static_cast<unsigned char>(text[0]));
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  return out;
}

std::string quoted_input(std::string_view text, size_t limit) {
  std::string out = "'";
  std::string piece;
  while (!text.empty()) {
    size_t n = utf8_sequence(text);
    const auto c = static_cast<unsigned char>(text[0]);
    piece.clear();
    if (n == 0) {
      append_hex(piece, c);  // not UTF-8
      n = 1;
    } else if (n > 1) {
      piece = text.substr(0, n);
    } else {
      switch (c) {
        case '\n':
          piece = "\\n";
          break;
        case '\r':
          piece = "\\r";
          break;
        case '\t':
          piece = "\\t";
          break;
        case '\\':
          piece = "\\\\";
          break;
        case '\'':
          piece = "\\'";
          break;
        default:
          if (c < 0x20 || c == 0x7F)
            append_hex(piece, c);
          else
            piece = static_cast<char>(c);
      }
    }
    // The minus one leaves out the opening quote, so `limit` counts only the quoted body. With
    // limit 4, "abcde" gives 'abcd' followed by the mark, and multi-byte pieces are never split.
    if (out.size() - 1 + piece.size() > limit) {
      out += "'\xE2\x80\xA6";  // …
      return out;
    }
    out += piece;
    text.remove_prefix(n);
  }
  out += "'";
  return out;
}

std::string_view without_utf8_bom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

bool check_utf8_text(std::string_view text, std::string& problem, int& line) {
  line = 1;
  struct Mark {
    std::string_view bytes;
    const char* name;
  };
  // UTF-32 first: its little-endian mark begins with UTF-16's.
  static constexpr Mark marks[] = {
      {std::string_view("\xFF\xFE\0\0", 4), "UTF-32 little-endian"},
      {std::string_view("\0\0\xFE\xFF", 4), "UTF-32 big-endian"},
      {"\xFF\xFE", "UTF-16 little-endian"},
      {"\xFE\xFF", "UTF-16 big-endian"},
  };
  // The marks are checked before the UTF-8 mark is stripped, so `line` stays 1 for them.
  for (const Mark& m : marks)
    if (text.substr(0, m.bytes.size()) == m.bytes) {
      problem = std::string(" (it starts with a ") + m.name + " byte-order mark)";
      return false;
    }
  text = without_utf8_bom(text);
  while (!text.empty()) {
    const size_t n = utf8_sequence(text);
    const auto c = static_cast<unsigned char>(text[0]);
    // NUL decodes as a valid one-byte sequence, so it is refused here separately.
    if (n == 0 || c == 0) {
      problem = ": line " + std::to_string(line) + " holds the byte ";
      append_hex(problem, c);
      if (c == 0) problem += " (NUL)";
      return false;
    }
    line += c == '\n';
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace qingshi
