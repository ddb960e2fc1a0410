#include "cli/match/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <cstring>
#include <thread>

#include "util/text.h"

namespace qingshi::cli {

namespace {

// A line longer than this is cut: its first MAX_LINE bytes are returned and
// the rest is dropped unkept.
constexpr size_t MAX_LINE = 1 << 20;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The process groups of the running children, for end_all_children(); 0
// marks a free slot. Lock-free, so a signal handler can read it.
constexpr int MAX_GROUPS = 1024;
std::atomic<pid_t> running_groups[MAX_GROUPS];

void add_group(pid_t pid) {
  for (auto& slot : running_groups) {
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, pid)) return;
  }
}

void remove_group(pid_t pid) {
  for (auto& slot : running_groups) {
    pid_t mine = pid;
    if (slot.compare_exchange_strong(mine, 0)) return;
  }
}

// The parent's pid from the text of /proc/PID/stat ("pid (name) S ppid ..."),
// or -1. The name may hold spaces and parentheses: the last ')' ends it.
long parent_of_stat(const char* text, ssize_t size) {
  ssize_t close = -1;
  for (ssize_t i = 0; i < size; ++i)
    if (text[i] == ')') close = i;
  if (close < 0 || close + 4 >= size) return -1;
  ssize_t i = close + 2;  // the state letter
  while (i < size && text[i] != ' ') ++i;
  ++i;
  long ppid = 0;
  bool any = false;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    ppid = ppid * 10 + (text[i] - '0');
    any = true;
  }
  return any ? ppid : -1;
}

// Kills every process whose parent is this one, with its group when it leads
// one; with only raw system calls (async-signal-safe). The number killed.
int kill_own_children() {
  const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  const pid_t self = ::getpid();
  int killed = 0;
  alignas(8) char entries[4096];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name
      unsigned short reclen;
      std::memcpy(&reclen, entries + at + 16, sizeof reclen);
      const char* name = entries + at + 19;
      at += reclen;
      long pid = 0;
      bool digits = *name != 0;
      for (const char* c = name; *c && digits; ++c) {
        digits = *c >= '0' && *c <= '9';
        pid = pid * 10 + (*c - '0');
      }
      if (!digits || pid == self) continue;
      char path[64] = "/proc/";
      size_t len = 6;
      for (const char* c = name; *c && len < 50; ++c) path[len++] = *c;
      std::memcpy(path + len, "/stat", 6);
      const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      char text[512];
      const ssize_t got = ::read(fd, text, sizeof text);
      ::close(fd);
      if (got <= 0 || parent_of_stat(text, got) != self) continue;
      ::kill(-static_cast<pid_t>(pid), SIGKILL);
      ::kill(static_cast<pid_t>(pid), SIGKILL);
      ++killed;
    }
  }
  ::close(dir);
  return killed;
}

void on_signal(int sig) {
  end_all_children();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

}  // namespace

void end_all_children() {
  const int saved_errno = errno;
  for (auto& slot : running_groups) {
    const pid_t pid = slot.load();
    if (pid > 0) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
    }
  }
  // Children killed above hand their own children (those that left the
  // group) to this process as they die: sweep until none is left, for at
  // most about two seconds.
  for (int round = 0; round < 200; ++round) {
    kill_own_children();
    bool left = false;
    for (;;) {
      const pid_t r = ::waitpid(-1, nullptr, WNOHANG);
      if (r > 0) continue;
      left = r == 0;  // children that have not ended yet; -1: none at all
      break;
    }
    if (!left) break;
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  errno = saved_errno;
}

void guard_children() {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool split_command(const std::string& text, std::vector<std::string>& argv, std::string& error) {
  argv.clear();
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (quote == '\'') {
      if (ch == '\'') quote = 0;
      else word += ch;
    } else if (ch == '\\') {
      if (i + 1 == text.size()) {
        error = "command " + quoted_input(text) + " ends with a backslash";
        return false;
      }
      word += text[++i];
      in_word = true;
    } else if (quote == '"') {
      if (ch == '"') quote = 0;
      else word += ch;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
      in_word = true;
    } else if (ch == ' ' || ch == '\t') {
      if (in_word) argv.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += ch;
      in_word = true;
    }
  }
  if (quote != 0) {
    error = "command " + quoted_input(text) + " has an unterminated quote";
    return false;
  }
  if (in_word) argv.push_back(std::move(word));
  if (argv.empty()) {
    error = "empty command";
    return false;
  }
  return true;
}

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const std::vector<std::string>& argv, std::string& error) {
  // A child that has exited shows up as a failed write, not as a signal
  // that ends this program.
  static std::once_flag ignore_sigpipe;
  std::call_once(ignore_sigpipe, [] { signal(SIGPIPE, SIG_IGN); });
  kill();
  if (argv.empty()) {
    error = "empty command";
    return false;
  }
  // Everything the child needs is prepared before fork: after it, in a
  // threaded program, the child may only make async-signal-safe calls.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // All pipes are close-on-exec, so that children started by other threads
  // do not keep our ends open; dup2 clears the flag on the child's copies.
  int to_child[2], from_child[2], exec_error[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    ::close(to_child[0]);
    ::close(to_child[1]);
    return false;
  }
  if (pipe2(exec_error, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
    return false;
  }

  pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], exec_error[0], exec_error[1]})
      ::close(fd);
    return false;
  }
  if (pid == 0) {
    // Own process group, so that kill() reaches whatever the child starts.
    setpgid(0, 0);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, nullptr);  // an ignored signal would stay ignored across exec
    if (dup2(to_child[0], STDIN_FILENO) < 0 || dup2(from_child[1], STDOUT_FILENO) < 0) _exit(127);
    execvp(args[0], args.data());
    int e = errno;
    ssize_t ignored = write(exec_error[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  ::close(exec_error[1]);
  setpgid(pid, pid);  // also here, so the group exists before we could signal it

  int child_errno = 0;
  ssize_t n;
  do {
    n = read(exec_error[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  ::close(exec_error[0]);
  pid_ = pid;
  add_group(pid);
  in_fd_ = to_child[1];
  out_fd_ = from_child[0];
  buffer_.clear();
  searched_ = 0;
  skipping_ = false;
  eof_ = false;
  if (n == static_cast<ssize_t>(sizeof child_errno)) {
    kill();
    error = "cannot start " + quoted_input(argv[0]) + ": " + std::strerror(child_errno);
    return false;
  }
  return true;
}

bool ChildProcess::write_line(const std::string& line) {
  if (in_fd_ < 0) return false;
  std::string data = line + "\n";
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(in_fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // EPIPE: the child is gone
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

ChildProcess::Read ChildProcess::read_line(std::string& line, int timeout_ms) {
  const int64_t deadline = now_ms() + timeout_ms;
  while (true) {
    size_t nl = buffer_.find('\n', searched_);
    searched_ = nl == std::string::npos ? buffer_.size() : 0;
    if (skipping_) {  // the rest of a line that was cut
      buffer_.erase(0, nl == std::string::npos ? buffer_.size() : nl + 1);
      searched_ = 0;
      if (nl == std::string::npos) {
        if (eof_ || out_fd_ < 0) return Read::Eof;
      } else {
        skipping_ = false;
        continue;
      }
    } else if (nl != std::string::npos || buffer_.size() >= MAX_LINE) {
      size_t len = nl != std::string::npos ? std::min(nl, MAX_LINE) : MAX_LINE;
      line.assign(buffer_, 0, len);
      buffer_.erase(0, nl != std::string::npos ? nl + 1 : len);
      skipping_ = nl == std::string::npos;
      searched_ = 0;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return Read::Line;
    }
    if (eof_ || out_fd_ < 0) {
      if (!buffer_.empty()) {  // a last line without its newline
        line = std::move(buffer_);
        buffer_.clear();
        return Read::Line;
      }
      return Read::Eof;
    }
    int64_t left = deadline - now_ms();
    if (left <= 0) return Read::Timeout;
    pollfd p{out_fd_, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      eof_ = true;
      continue;
    }
    if (r == 0) return Read::Timeout;
    char chunk[4096];
    ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      eof_ = true;
    } else if (n == 0) {
      eof_ = true;
    } else {
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
}

void ChildProcess::close_fds() {
  if (in_fd_ >= 0) ::close(in_fd_);
  if (out_fd_ >= 0) ::close(out_fd_);
  in_fd_ = out_fd_ = -1;
}

bool ChildProcess::finish(int wait_ms) {
  if (pid_ <= 0) return true;
  if (in_fd_ >= 0) {
    ::close(in_fd_);
    in_fd_ = -1;
  }
  const int64_t deadline = now_ms() + wait_ms;
  bool exited = false;
  while (true) {
    // Looked at without reaping: while the child is a zombie its process
    // group id cannot be reused, so the group kill below is safe.
    siginfo_t info{};
    int r = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (r == 0 && info.si_pid == pid_) {
      exited = true;
      break;
    }
    if ((r < 0 && errno != EINTR) || now_ms() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill();
  return exited;
}

void ChildProcess::kill() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    remove_group(pid_);
    pid_ = -1;
  }
  close_fds();
  buffer_.clear();
  searched_ = 0;
  skipping_ = false;
  eof_ = false;
}

}  // namespace qingshi::cli
