// Text helpers for messages about outside input: quoting, UTF-8 checks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qingshi {

// Bytes a quote of outside input may take in a message, escapes counted;
// the rest is cut and marked "…".
constexpr size_t QUOTE_LIMIT = 64;
// The same for a file name, which needs more to be recognised.
constexpr size_t PATH_QUOTE_LIMIT = 256;

// `text` in single quotes, with control characters, quotes, backslashes and
// bytes that are not UTF-8 escaped (\n, \t, \x1b, \xff, ...), so that a
// message quoting what a user typed stays on one line of valid UTF-8. When
// the quoted text would take more than `limit` bytes it is cut at a
// character boundary and "…" follows the closing quote.
std::string quoted_input(std::string_view text, size_t limit = QUOTE_LIMIT);
inline std::string quoted_path(std::string_view path) {
  return quoted_input(path, PATH_QUOTE_LIMIT);
}

// Length of the UTF-8 sequence at the start of `s`, or 0 when it is not one
// (overlong forms, surrogates, values past U+10FFFF, a cut sequence).
size_t utf8_sequence(std::string_view s);

bool is_valid_utf8(std::string_view text);

// `text` with every byte that is not part of valid UTF-8 written as \xNN;
// the rest unchanged.
std::string valid_utf8(std::string_view text);

// Whether `text` is UTF-8 text: no NUL byte, no invalid sequence, no UTF-16
// or UTF-32 byte-order mark (a UTF-8 one is allowed). On a fault returns
// false and sets `problem` to a phrase that follows "is not UTF-8 text",
// such as " (a UTF-16 little-endian byte-order mark)" or ": line 3 holds the
// byte \xff", and `line` to the line of the fault (1 for a byte-order mark).
bool check_utf8_text(std::string_view text, std::string& problem, int& line);

// `text` without a leading UTF-8 byte-order mark.
std::string_view without_utf8_bom(std::string_view text);

}  // namespace qingshi
