// Text helpers for messages about outside input.
#pragma once

#include <string>
#include <string_view>

namespace qingshi {

// `text` in single quotes, with control characters, quotes and backslashes
// escaped (\n, \t, \x1b, ...), so that a message quoting what a user typed
// stays on one line.
std::string quoted_input(std::string_view text);

}  // namespace qingshi
