// A child process spoken to by lines over pipes: started with fork and exec
// (no shell), its standard input and output ours, its standard error shared.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qingshi::cli {

// Splits a command line into words without a shell: words are separated by
// spaces or tabs; '...' and "..." group a word's characters (quotes removed,
// no escapes inside '...'); a backslash outside single quotes takes the next
// character as it is. No variables, globs or redirections. Returns false with
// `error` set on an unterminated quote or a trailing backslash.
bool split_command(const std::string& text, std::vector<std::string>& argv, std::string& error);

// Ends every child process this program started through ChildProcess, each
// with its process group, then every descendant that was handed to this
// process (see guard_children) and is still running, and reaps them.
// Async-signal-safe: a signal handler may call it.
void end_all_children();

// Makes this process a child subreaper, so that descendants that left their
// process group (setsid) come to it when their parent ends, and installs
// handlers for SIGINT, SIGTERM and SIGHUP that end_all_children() and then
// end the program by the same signal. For commands that start engines.
void guard_children();

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kill()

  // Starts argv[0] (looked up in PATH when it has no '/'). False with
  // `error` set when it cannot be started (not found, not executable).
  // The first start sets SIGPIPE to be ignored in this process, so that
  // writing to a child that has exited fails instead of ending the program.
  bool start(const std::vector<std::string>& argv, std::string& error);
  bool running() const { return pid_ > 0; }

  // Writes `line` and a newline; false when the child no longer reads.
  bool write_line(const std::string& line);

  enum class Read : uint8_t { Line, Eof, Timeout };
  // The next line of the child's output (without its newline), waiting at
  // most `timeout_ms`. A line over 1 MiB is cut there and its rest dropped. Eof: the child closed its output (it has exited or is
  // exiting).
  Read read_line(std::string& line, int timeout_ms);

  // Closes the child's input and waits up to `wait_ms` for it to exit, then
  // kills it (and its process group) and reaps it. True when it exited by
  // itself within the wait.
  bool finish(int wait_ms);
  // Kills the child and its process group at once and reaps it.
  void kill();

 private:
  void close_fds();

  pid_t pid_ = -1;
  int in_fd_ = -1;   // the child's standard input
  int out_fd_ = -1;  // the child's standard output
  std::string buffer_;
  size_t searched_ = 0;    // buffer_ holds no newline before this
  bool skipping_ = false;  // dropping the rest of a line that was cut
  bool eof_ = false;
};

}  // namespace qingshi::cli
