// A player that is an engine program speaking the engine protocol.
#include <chrono>
#include <optional>

#include "cli/match/player.h"
#include "cli/match/process.h"
#include "game/game.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// How long the engine may take to answer `ccp` and `isready`.
constexpr int HANDSHAKE_MS = 30000;

// The steady clock keeps deadlines unaffected by changes to the wall clock.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool starts_with(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The value after `key` among the words of an info line, or -1.
int64_t info_value(const std::vector<std::string_view>& words, std::string_view key) {
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == key) {
      int64_t v = 0;
      for (char ch : words[i + 1]) {
        if (ch < '0' || ch > '9') return -1;
        v = v * 10 + (ch - '0');
        // Stopping at 2^60 keeps v * 10 + 9 inside int64_t. A longer number, like a non-digit,
        // reads as absent (-1).
        if (v > (int64_t{1} << 60)) return -1;
      }
      return v;
    }
  return -1;
}

// Owns one engine process, which new_game starts when it is not running. rule_ and sent_mode_
// cache what the process was last told, so Rule and Mode are sent only when unknown or changed. A
// timeout, an exit or a failed handshake kills the process, so the next new_game starts a fresh
// one.
class EnginePlayer : public Player {
 public:
  explicit EnginePlayer(const PlayerSpec& spec) : spec_(spec) { name_ = spec.name; }
  ~EnginePlayer() override { shut_down(); }

  // Mode is sent only for modes other than 1v1 and 2v2, whose layouts position_command names as
  // startpos and start4. mode_ comes from set_mode and defaults to 1v1. The newgame command must
  // be followed by readyok in answer to isready.
  bool new_game(bool near_jump, std::string& error) override {
    if (!process_.running() && !start(error)) return false;
    if (rule_ != near_jump) {
      send(std::string("setoption name Rule value ") + (near_jump ? "near" : "far"));
      rule_ = near_jump;
    }
    if (mode_ != MODE_1V1 && mode_ != MODE_2V2 && sent_mode_ != mode_) {
      send(std::string("setoption name Mode value ") + mode_name(mode_));
      sent_mode_ = mode_;
    }
    send("newgame");
    send("isready");
    if (!wait_for("readyok", HANDSHAKE_MS, error)) {
      restart_next_time();
      return false;
    }
    return true;
  }

  // Sends the position and a go that carries only the limits that are set (movetime counts from 0,
  // depth and nodes only above 0). It then reads lines until bestmove or until timeout_ms after
  // the start. Example: movetime 100 and depth 0 give "go movetime 100".
  MoveReply choose(const Game& game, const MoveLimits& limits) override {
    MoveReply reply;
    std::string go = "go";
    if (limits.movetime_ms >= 0) go += " movetime " + std::to_string(limits.movetime_ms);
    if (limits.depth > 0) go += " depth " + std::to_string(limits.depth);
    if (limits.nodes > 0) go += " nodes " + std::to_string(limits.nodes);
    const int64_t started = now_ms();
    send(position_command(game));
    send(go);
    std::string last_error;
    const int64_t deadline = started + limits.timeout_ms;
    while (true) {
      std::string line;
      int64_t left = deadline - now_ms();
      // A spent deadline counts as a timeout without reading, so read_line never gets a zero or
      // negative wait.
      ChildProcess::Read r = left > 0 ? process_.read_line(line, static_cast<int>(left)) : ChildProcess::Read::Timeout;
      reply.elapsed_ms = now_ms() - started;
      if (r == ChildProcess::Read::Timeout) {
        reply.status = MoveReply::Status::Timeout;
        reply.detail = "no bestmove within " + std::to_string(limits.timeout_ms) + " ms";
        restart_next_time();
        return reply;
      }
      if (r == ChildProcess::Read::Eof) {
        reply.status = MoveReply::Status::Crash;
        reply.detail = "the engine exited" + (last_error.empty() ? std::string() : " after " + quoted_input(last_error));
        restart_next_time();
        return reply;
      }
      std::vector<std::string_view> words = split_words(line);
      if (words.empty()) continue;
      if (words[0] == "info") {
        if (words.size() > 1 && words[1] == "string") {
          // An info string that mentions error is kept, to explain a later exit or bad reply.
          if (line.find("error") != std::string::npos) last_error = line;
          continue;
        }
        int64_t v;
        // Later info lines overwrite earlier values, so the reply holds the last reported depth,
        // nodes and time.
        if ((v = info_value(words, "depth")) >= 0) reply.depth = static_cast<int>(v);
        if ((v = info_value(words, "nodes")) >= 0) reply.nodes = static_cast<uint64_t>(v);
        if ((v = info_value(words, "time")) >= 0) reply.engine_time_ms = v;
        continue;
      }
      if (words[0] != "bestmove") continue;
      reply.detail = valid_utf8(std::string_view(line).substr(0, QUOTE_LIMIT));
      std::string error;
      // A bestmove with no move word, or with a path that does not parse, is a BadReply. Unlike a
      // timeout or an exit, it keeps the process running.
      if (words.size() < 2 || !parse_path(words[1], reply.move, error)) {
        reply.status = MoveReply::Status::BadReply;
        reply.detail = "bad reply " + quoted_input(line) + (words.size() < 2 ? "" : ": " + error) +
                       (last_error.empty() ? "" : " (after " + quoted_input(last_error) + ")");
      }
      return reply;
    }
  }

  void set_mode(int mode) override { mode_ = mode; }

  // Asks the engine to quit and gives it up to 2000 ms to exit.
  void shut_down() override {
    if (!process_.running()) return;
    send("quit");
    process_.finish(2000);
  }

 private:
  bool start(std::string& error) {
    // A new process knows neither the Rule nor the Mode, so both caches are cleared before
    // starting it.
    rule_.reset();
    sent_mode_.reset();
    if (!process_.start(spec_.argv, error)) return false;
    send("ccp");
    if (!wait_for("ccpok", HANDSHAKE_MS, error)) {
      restart_next_time();
      return false;
    }
    // User options are sent after ccpok and confirmed by the following readyok, where wait_for
    // catches a refusal.
    for (const auto& [option, value] : spec_.options) send("setoption name " + option + " value " + value);
    send("isready");
    if (!wait_for("readyok", HANDSHAKE_MS, error)) {
      restart_next_time();
      return false;
    }
    return true;
  }

  void send(const std::string& line) { process_.write_line(line); }

  // Reads lines up to `token`; an `info string error` before it (an option
  // refused) fails the wait.
  bool wait_for(const std::string& token, int timeout_ms, std::string& error) {
    const int64_t deadline = now_ms() + timeout_ms;
    std::string refused;
    while (true) {
      std::string line;
      int64_t left = deadline - now_ms();
      ChildProcess::Read r = left > 0 ? process_.read_line(line, static_cast<int>(left)) : ChildProcess::Read::Timeout;
      if (r == ChildProcess::Read::Timeout) {
        error = name_ + ": no " + token + " within " + std::to_string(timeout_ms) + " ms";
        return false;
      }
      if (r == ChildProcess::Read::Eof) {
        error = name_ + ": the engine exited before " + token;
        return false;
      }
      // A refusal is noted, but reading goes on to the token, so the next read starts after that
      // token.
      if (starts_with(line, "info string error")) refused = line;
      if (line == token) {
        if (!refused.empty()) {
          error = name_ + ": " + quoted_input(refused);
          return false;
        }
        return true;
      }
    }
  }

  // Killing the process leaves it not running, so the next new_game starts it again with cleared
  // caches.
  void restart_next_time() {
    process_.kill();
    rule_.reset();
    sent_mode_.reset();
  }

  PlayerSpec spec_;
  ChildProcess process_;
  std::optional<bool> rule_;  // the Rule the engine has, when known
  int mode_ = MODE_1V1;
  std::optional<int> sent_mode_;  // the Mode the engine was given, when known
};

}  // namespace

std::unique_ptr<Player> make_engine_player(const PlayerSpec& spec) { return std::make_unique<EnginePlayer>(spec); }

}  // namespace qingshi::cli
