// Files that are never left half written, and bounded reads that never hang.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qingshi {

// Writes `text` to `path` so that it holds either its old contents or all of
// `text`, whatever happens on the way. When `path` is a symbolic link the
// file it points to is replaced (in that file's folder) and the link stays.
// The data goes to an unnamed file (O_TMPFILE) that is flushed to disk, given
// the name "<name>.part-<pid>-<random>" and renamed over the file; where the
// file system has no unnamed files, the data is written under that name
// directly. A save first removes such names of the same file left by a
// process that no longer runs (a crash between the steps). A directory or
// other non-file at `path` is refused. On failure the old file is untouched,
// no temporary file is left, `error` says why (the path quoted) and the
// result is false.
bool write_file_atomically(const std::string& path, std::string_view text, std::string& error);

// The file a write to `path` replaces: `path` with its symbolic links
// followed (a link to a missing file gives the missing file's name).
std::string write_target(const std::string& path);

// Reads at most `limit` bytes of the regular file `path` into `text`; false
// with `error` set (the path quoted) when it is missing, not a regular file
// (checked before any read, so a FIFO or a device never blocks) or
// unreadable. `truncated` tells whether the file held more than `limit` bytes.
bool read_file_prefix(const std::string& path, size_t limit, std::string& text, bool& truncated,
                      std::string& error);

// Reads the regular file `path` of at most `max_bytes` as UTF-8 text, as
// read_file_prefix, and refuses a larger file and one that is not UTF-8 text
// (see check_utf8_text), naming the file. A leading UTF-8 byte-order mark is
// dropped.
bool read_text_file(const std::string& path, size_t max_bytes, std::string& text, std::string& error);

}  // namespace qingshi
