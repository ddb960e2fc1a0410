/*
 * Carries out the atomic save and the bounded reads declared in the header. A save resolves
 * symbolic links with write_target and refuses a target that is not a regular file. It then sweeps
 * leftovers of dead writers, and write_temp puts the data in a flushed temporary beside the
 * target, which rename moves over it. write_temp tries an unnamed O_TMPFILE first and names it
 * through /proc; if naming fails, write_file_atomically retries with a named temporary.
 * read_text_file asks read_file_prefix for the bytes and then applies the UTF-8 checks from
 * util/text.
 */
#include "util/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "util/text.h"

namespace qingshi {

namespace {

// temp_name builds names with this mark and remove_stale_temps parses it back, so the two must
// agree or leftovers are no longer found.
constexpr const char* TEMP_MARK = ".part-";

// Takes the errno value the caller saved, since later calls such as unlink may overwrite errno
// before the message is built.
std::string describe(const std::string& what, int err) {
  return what + ": " + std::strerror(err);
}

// write may take only part of the buffer, so the loop goes on from where it stopped; EINTR is
// retried, and any other error returns false with errno still set for the caller.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives "." so it can be opened as the
// current folder.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes "<name>.part-<pid>-<random>" files in `folder` whose process has
// ended: what a save cut off between naming and renaming left behind.
void remove_stale_temps(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  // An unreadable folder skips the sweep; the write that follows reports any real error.
  if (!dir) return;
  const std::string prefix = name + TEMP_MARK;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = entry_name.substr(prefix.size());
    const size_t dash = rest.find('-');
    // The pid must be 1 to 9 characters before the next dash: "x.part-4321-..." leaves rest
    // "4321-..." with dash 4. Nine digits keep the accumulated value within range.
    if (dash == 0 || dash == std::string_view::npos || dash > 9) continue;
    long pid = 0;
    bool digits = true;
    // Non-digits are still folded into pid, but the digits flag rejects the name afterwards.
    for (char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid <= 0) continue;
    // Signal 0 only probes. Success or EPERM means some process holds that pid, so the file is
    // kept; only ESRCH lets it go.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its writer may still run
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The generator is per thread and seeded once, so concurrent saves share no state. The name is the
// pid, then 48 random bits as 12 hex digits; pid 4321 gives "<target>.part-4321-" plus the hex.
std::string temp_name(const std::string& target) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, "%ld-%012llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
  return target + TEMP_MARK + suffix;
}

// A named temporary beside `target`: its descriptor and name, or -1.
int open_named_temp(const std::string& target, std::string& named) {
  // O_EXCL makes a clash fail with EEXIST, which is retried with a fresh name up to 100 times; any
  // other error returns -1 with errno set.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temp_name(target);
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      named = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Gives the unnamed file `fd` a temporary name beside `target`.
bool name_temp(int fd, const std::string& target, std::string& named) {
  // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW gives the open unnamed inode a name in the
  // folder; without /proc, linkat fails and the caller falls back.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temp_name(target);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// CannotName is kept apart from Failed because only it makes write_file_atomically retry with a
// named temporary.
enum class TempWrite { Done, Failed, CannotName };

// Writes `text` with `mode` to a temporary beside `target`, flushed to disk
// and named; `named` gets the name. The data goes to an unnamed file first
// when `unnamed` and the file system has them. Failed: `err` says why and
// nothing is left. CannotName: an unnamed file could not be given a name
// (no /proc, say); nothing is left.
TempWrite write_temp(const std::string& folder, const std::string& target, std::string_view text, mode_t mode,
                     bool unnamed, std::string& named, int& err) {
  named.clear();
  int fd = unnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  // O_TMPFILE opens the folder, not a file. EOPNOTSUPP, EISDIR and EINVAL are taken as "no unnamed
  // files here" and fall through to a named temporary; any other error fails at once.
  if (fd < 0 && unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    err = errno;
    return TempWrite::Failed;
  }
  if (fd < 0) fd = open_named_temp(target, named);
  if (fd < 0) {
    err = errno;
    return TempWrite::Failed;
  }
  ::fchmod(fd, mode);
  bool ok = write_all(fd, text);
  // errno is saved straight after the write so that later calls cannot replace the write's error;
  // err is only used once ok is false.
  err = errno;
  // The data must reach the disk before any name can point at it, or a crash could leave the
  // target naming an empty or partial file.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  bool cannot_name = false;
  // An empty `named` means the unnamed path was taken, and it is named only now, after fsync.
  if (ok && named.empty() && !name_temp(fd, target, named)) {
    ok = false;
    cannot_name = true;
    err = errno;
  }
  // A close error counts only when nothing failed before, so the first error is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) return TempWrite::Done;
  // A named temporary is removed; an unnamed one disappears with its close.
  if (!named.empty()) ::unlink(named.c_str());
  named.clear();
  return cannot_name ? TempWrite::CannotName : TempWrite::Failed;
}

}  // namespace

// Follows at most 40 links. A relative link resolves against the folder of the link: "/d/a"
// pointing to "b" becomes "/d/b". Stopping at the first path that is missing or not a link is how
// a dangling link yields the missing file's name.
std::string write_target(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    // st_size is the link text's length; 255 is used when it reads 0. Reading at most size-1 bytes
    // leaves spare room.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return at;
    std::string link(buf.data(), static_cast<size_t>(n));
    at = link[0] == '/' ? link : folder_of(at) + "/" + link;
  }
  return at;
}

bool write_file_atomically(const std::string& path, std::string_view text, std::string& error) {
  const std::string target = write_target(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    error = quoted_path(path) + " is not a regular file";
    return false;
  }
  const std::string folder = folder_of(target);
  // Sweeps before writing, so leftovers of this same file from crashed saves do not pile up.
  remove_stale_temps(folder, name_of(target));
  // A new file gets the usual 0644; a replaced one keeps its permissions.
  const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  std::string named;
  int err = 0;
  TempWrite wrote = write_temp(folder, target, text, mode, true, named, err);
  // The second call writes under a name directly, for file systems where an unnamed file cannot be
  // named.
  if (wrote == TempWrite::CannotName) wrote = write_temp(folder, target, text, mode, false, named, err);
  bool ok = wrote == TempWrite::Done;
  // The temporary sits in the target's own folder, so rename stays on one file system and replaces
  // the target in one step.
  if (ok && ::rename(named.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    // write_temp clears `named` on failure, so a name is left here only when the rename failed.
    if (!named.empty()) ::unlink(named.c_str());
    // Done means the rename failed, so the file itself is named; otherwise it was the temporary
    // beside it.
    error = describe(
        (wrote == TempWrite::Done ? "cannot write " : "cannot write a file beside ") + quoted_path(path),
        err);
    return false;
  }
  // The new name on disk too.
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failed folder sync does not fail the save, because the rename has already put the new
  // contents in place.
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

bool read_file_prefix(const std::string& path, size_t limit, std::string& text, bool& truncated,
                      std::string& error) {
  // Non-blocking, so that opening a FIFO or a device returns at once; the
  // type is checked before anything is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = describe("cannot open " + quoted_path(path), errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = quoted_path(path) + " is not a regular file";
    return false;
  }
  std::string buf(limit + 1, '\0');  // one byte more tells whether the file goes on
  size_t got = 0;
  // Reads until limit+1 bytes or end of file, since read may return fewer bytes than asked.
  while (got < buf.size()) {
    const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = describe("cannot read " + quoted_path(path), errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // With limit 10, a file of 11 or more bytes gives got 11, so it is truncated and 10 bytes are
  // kept; a file of exactly 10 is not truncated.
  truncated = got > limit;
  buf.resize(truncated ? limit : got);
  text = std::move(buf);
  return true;
}

bool read_text_file(const std::string& path, size_t max_bytes, std::string& text, std::string& error) {
  std::string read;
  bool truncated = false;
  if (!read_file_prefix(path, max_bytes, read, truncated, error)) return false;
  if (truncated) {
    // 1048576 gives "1 MiB", 2048 gives "2 KiB", and 1536 gives "1536 bytes", because 1536 is not
    // a whole number of KiB.
    const std::string size = max_bytes % (size_t{1} << 20) == 0   ? std::to_string(max_bytes >> 20) + " MiB"
                             : max_bytes % (size_t{1} << 10) == 0 ? std::to_string(max_bytes >> 10) + " KiB"
                                                                  : std::to_string(max_bytes) + " bytes";
    error = quoted_path(path) + " is larger than " + size;
    return false;
  }
  std::string problem;
  int line = 0;
  if (!check_utf8_text(read, problem, line)) {
    error = quoted_path(path) + " is not UTF-8 text" + problem;
    return false;
  }
  // check_utf8_text has allowed a leading UTF-8 mark, so the difference is 3 or 0.
  const size_t bom = read.size() - without_utf8_bom(read).size();
  read.erase(0, bom);
  text = std::move(read);
  return true;
}

}  // namespace qingshi
