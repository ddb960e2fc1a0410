// Reading lines of outside input with a bound on their length.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace qingshi {

enum class LineRead { Line, TooLong, End };

// The next line of `in` without its newline. A line longer than `limit`
// bytes is read to its end but not kept: the answer is TooLong and `line`
// holds its first `limit` bytes. End when the input has ended (a last line
// without a newline is a Line first).
LineRead read_bounded_line(std::streambuf& in, size_t limit, std::string& line);

}  // namespace qingshi
