// Files that are never left half written, and reads with a size limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qingshi {

// Writes `text` to a new temporary file in the folder of `path`, flushes it
// to disk and renames it over `path`, so that `path` holds either its old
// contents or all of `text`, whatever happens on the way. A directory or
// other non-file at `path` is refused. On failure the old file is untouched,
// no temporary file is left, `error` says why and the result is false.
bool write_file_atomically(const std::string& path, std::string_view text, std::string& error);

// Reads at most `limit` bytes of the regular file `path` into `text`; false
// with `error` set when it is missing, not a regular file or unreadable.
// `truncated` tells whether the file held more than `limit` bytes.
bool read_file_prefix(const std::string& path, size_t limit, std::string& text, bool& truncated,
                      std::string& error);

}  // namespace qingshi
