/*
 * Reads from the stream buffer one character at a time, so the memory kept stays bounded by
 * `limit` whatever the input holds.
 */
#include "util/line_reader.h"

namespace qingshi {

LineRead read_bounded_line(std::streambuf& in, size_t limit, std::string& line) {
  using traits = std::streambuf::traits_type;
  line.clear();
  // `any` tells a last line without a newline apart from the end of input; a bare "\n" gives an
  // empty Line.
  bool any = false, too_long = false;
  for (;;) {
    const traits::int_type c = in.sbumpc();
    if (traits::eq_int_type(c, traits::eof())) {
      if (!any) return LineRead::End;
      break;
    }
    any = true;
    const char ch = traits::to_char_type(c);
    if (ch == '\n') break;
    // Bytes past the limit are consumed but dropped, so the next call starts on the next line.
    // With limit 3, "abcde\n" keeps "abc" and gives TooLong.
    if (line.size() < limit)
      line += ch;
    else
      too_long = true;
  }
  return too_long ? LineRead::TooLong : LineRead::Line;
}

}  // namespace qingshi
