// qingshi-cli engine: the engine protocol on standard input and output.
//
// The reader (this thread) parses each line and answers at once; a search
// runs on a thread of its own, so that `stop`, `isready` and the rest are
// answered while it thinks. Every output line goes through one lock and is
// flushed, so lines of the two threads never mix.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "cli/commands.h"
#include "cli/protocol.h"
#include "engine/engine.h"
#include "game/notation.h"
#include "version.h"
#include "game/game.h"
#include "util/line_reader.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

static_assert(MAX_THREADS == Engine::MAX_THREADS, "the Threads option announces the engine's range");
static_assert(MIN_SKILL_LEVEL == MIN_SKILL && MAX_SKILL_LEVEL == MAX_SKILL,
              "Skill Level announces the engine's range");
static_assert(static_cast<int>(MultiAlgorithm::BestReply) == 0 && static_cast<int>(MultiAlgorithm::Paranoid) == 1 &&
                  static_cast<int>(MultiAlgorithm::MaxN) == 2,
              "the Search option's values in SEARCH_NAMES' order");

class Output {
 public:
  void line(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

// The moves of `line` that the game model accepts from `game`, as paths;
// it stops at the first that is not legal or that ends the game.
std::string pv_text(const Game& game, const std::vector<Move>& line, std::vector<std::string>* moves = nullptr) {
  Game g = game;
  std::string out;
  for (const Move& m : line) {
    if (g.over()) break;
    std::vector<int8_t> path = g.path_of(m.from, m.to);
    if (path.empty() || g.play_path(m.from, path) != Refusal::None) break;
    std::string text = move_text(g.moves()[static_cast<size_t>(g.ply() - 1)]);
    if (moves) moves->push_back(text);
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

class Session {
 public:
  ~Session() { end_search(); }

  // Handles one input line; false after `quit`.
  bool handle(const std::string& line) {
    ParsedCommand parsed = parse_command(line);
    if (!parsed.ok()) {
      error(parsed.error);
      return true;
    }
    const Command& c = parsed.command;
    switch (c.kind) {
      case CommandKind::Empty: break;
      case CommandKind::Ccp: identify(); break;
      case CommandKind::IsReady: out_.line("readyok"); break;
      case CommandKind::SetOption: set_option(c.option); break;
      case CommandKind::NewGame: new_game(); break;
      case CommandKind::Position: set_position(c.position); break;
      case CommandKind::Go: go(c.go); break;
      case CommandKind::Stop: stop(); break;
      case CommandKind::PonderHit: ponder_hit(); break;
      case CommandKind::Quit: return false;
    }
    return true;
  }

  // Answers a line over MAX_LINE_BYTES, which was skipped unkept.
  void line_too_long() {
    error("line too long (the limit is " + std::to_string(MAX_LINE_BYTES) + " bytes); it is ignored");
  }

  // Stops a running search and waits for its bestmove.
  void end_search() {
    stop();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // One info line for a completed iteration, on the search thread. Its node
  // count is the main search thread's: the helpers' counts are theirs to
  // write until the search ends.
  void iteration_line(const SearchInfo& info) {
    std::string pv = pv_text(game_, info.pv);
    char head[160];
    std::snprintf(head, sizeof head, "info depth %d score %d nodes %llu nps %llu time %u", info.depth, info.score,
                  static_cast<unsigned long long>(info.nodes), static_cast<unsigned long long>(info.nps),
                  info.time_ms);
    out_.line(pv.empty() ? std::string(head) : std::string(head) + " pv " + pv);
  }

 private:
  void error(const std::string& message) { out_.line("info string error: " + valid_utf8(message)); }

  void identify() {
    out_.line("id name Qingshi Checkers " QINGSHI_VERSION);
    out_.line("id author the Qingshi Checkers developers");
    out_.line("option name Rule type combo default far var far var near");
    out_.line("option name Threads type spin default 1 min 1 max " + std::to_string(MAX_THREADS));
    out_.line("option name Hash type spin default " + std::to_string(DEFAULT_HASH_MB) + " min " +
              std::to_string(MIN_HASH_MB) + " max " + std::to_string(MAX_HASH_MB));
    out_.line("option name Ponder type check default false");
    out_.line("option name Skill Level type spin default " + std::to_string(MAX_SKILL_LEVEL) + " min " +
              std::to_string(MIN_SKILL_LEVEL) + " max " + std::to_string(MAX_SKILL_LEVEL));
    out_.line("option name Mode type combo default 1v1 var 1v1 var 2v2 var 3p var 4p var 6p");
    out_.line("option name Search type combo default brs var brs var paranoid var maxn");
    out_.line("ccpok");
  }

  // A command that changes the engine waits for a search that is stopping,
  // and is refused while one runs.
  bool idle(const char* what) {
    {
      std::lock_guard lock(mutex_);
      if (running_ && !stop_requested_) {
        error(std::string(what) + " during a search (send stop first)");
        return false;
      }
    }
    if (thread_.joinable()) thread_.join();
    return true;
  }

  void set_option(const OptionSpec& o) {
    if (!idle("setoption")) return;
    switch (o.id) {
      case OptionId::Rule:
        if (near_jump_ != (o.value != 0)) {
          near_jump_ = o.value != 0;
          // The position is kept; its moves were checked under the old rule,
          // so the game restarts from the current position.
          game_.set_near_jump(near_jump_);
        }
        break;
      case OptionId::Threads: engine_.set_threads(o.value); break;
      case OptionId::Hash: engine_.set_hash_mb(o.value); break;  // also clears the table
      case OptionId::Ponder: break;  // `go ponder` works either way
      case OptionId::SkillLevel: engine_.set_skill(o.value); break;
      case OptionId::Mode:
        // A new game of the mode from its start.
        mode_ = o.value;
        game_ = Game();
        game_.set_near_jump(near_jump_);
        game_.new_game(mode_);
        engine_.new_game(mode_, near_jump_);  // the search of the mode, with its table, before the first go
        break;
      case OptionId::Search: engine_.set_multi_algorithm(static_cast<MultiAlgorithm>(o.value)); break;
    }
  }

  void new_game() {
    if (!idle("newgame")) return;
    game_ = Game();
    game_.set_near_jump(near_jump_);
    game_.new_game(mode_);
    engine_.clear_table();
  }

  void set_position(const PositionSpec& spec) {
    if (!idle("position")) return;
    std::string why;
    if (!build_game(spec, near_jump_, game_, why, mode_)) error(why + "; the old position is kept");
  }

  void go(const GoSpec& g) {
    if (!idle("go")) return;
    if (game_.over()) {
      const Result r = game_.result();
      out_.line(std::string("info string game over: ") + (r == Result::Draw ? "draw" : std::string(result_text(r)) + " wins"));
      out_.line("bestmove none");
      return;
    }
    if (game_.legal_moves().empty()) {
      out_.line("info string player " + std::to_string(game_.side_to_move()) + " has no legal move");
      out_.line("bestmove pass");
      return;
    }
    // The engine follows the game's mode and rule; a change clears its table.
    EngineGame searched{game_.mode(), near_jump_, game_.board(), game_.side_to_move(), {}};
    for (int k = 0; k <= game_.ply(); ++k)
      searched.history.push_back(Engine::position_key(game_.board_at(k), game_.side_at(k), game_.mode()));
    engine_.set_game(searched);

    SearchLimits limits;
    limits.max_depth = g.depth > 0 ? g.depth : MAX_SEARCH_DEPTH;
    limits.max_nodes = g.nodes;
    limits.infinite = g.infinite || g.ponder || g.movetime_ms < 0;
    limits.time_ms = g.movetime_ms >= 0 ? static_cast<uint32_t>(g.movetime_ms) : 0;
    {
      std::lock_guard lock(mutex_);
      running_ = true;
      stop_requested_ = false;
      hold_ = g.infinite || g.ponder;  // bestmove waits for stop (or ponderhit)
      hold_infinite_ = g.infinite;
      pondering_ = g.ponder;
      ponder_time_ms_ = g.movetime_ms;
    }
    engine_.clear_stop();
    thread_ = std::thread([this, limits] { search(limits); });
  }

  void search(SearchLimits limits) {
    bool reported = false;
    SearchCallbacks callbacks;
    callbacks.info = [this, &reported](const SearchInfo& info) {
      if (info.kind != SearchInfo::Kind::Iteration) return;
      reported = true;
      iteration_line(info);
    };
    const SearchResult r = engine_.go(limits, callbacks);
    // A result taken whole from the table runs no iteration: one info line
    // for it all the same.
    if (!reported && r.best.from != 0 && r.depth > 0) {
      SearchInfo info;
      info.kind = SearchInfo::Kind::Iteration;
      info.depth = r.depth;
      info.score = r.score;
      info.nodes = r.nodes;
      info.time_ms = r.time_ms;
      info.nps = r.nodes * 1000 / (r.time_ms > 0 ? r.time_ms : 1);
      info.pv.assign(r.pv.begin(), r.pv.begin() + std::min<size_t>(r.pv.size(), static_cast<size_t>(r.depth)));
      iteration_line(info);
    }
    // The whole search's count and time, the unfinished iteration and every
    // thread included (the helpers have ended with go()).
    const uint64_t nodes = r.total_nodes;
    out_.line("info nodes " + std::to_string(nodes) + " nps " +
              std::to_string(nodes * 1000 / (r.time_ms > 0 ? r.time_ms : 1)) + " time " + std::to_string(r.time_ms));
    std::vector<std::string> line;
    if (r.best.from != 0)
      pv_text(game_, {r.pv.begin(), r.pv.begin() + std::min<size_t>(r.pv.size(), 2)}, &line);
    if (line.empty()) {
      // No move from the search: the first legal move.
      const std::vector<GameMove> legal = game_.legal_moves();
      if (!legal.empty()) pv_text(game_, {Move{legal[0].from, static_cast<int8_t>(legal[0].to())}}, &line);
      out_.line("info string no move from the search; playing the first legal move");
    }
    std::string answer = "bestmove " + (line.empty() ? std::string("pass") : line[0]);
    if (line.size() > 1) answer += " ponder " + line[1];
    std::unique_lock lock(mutex_);
    // `go infinite` and `go ponder` answer only after stop (or ponderhit).
    cv_.wait(lock, [this] { return !hold_ || stop_requested_; });
    out_.line(answer);
    running_ = false;
  }

  void stop() {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stop_requested_ = true;
    engine_.stop();
    cv_.notify_all();
  }

  void ponder_hit() {
    std::lock_guard lock(mutex_);
    if (!running_ || !pondering_) {
      error("ponderhit without go ponder");
      return;
    }
    pondering_ = false;
    // The ponder search becomes the real one: its time starts now; without
    // a time it goes on to its depth or node limit, or until stop.
    hold_ = hold_infinite_;
    if (ponder_time_ms_ >= 0) engine_.ponderhit(static_cast<uint32_t>(ponder_time_ms_));
    cv_.notify_all();
  }

  Output out_;
  Engine engine_;
  Game game_;
  bool near_jump_ = false;
  int mode_ = MODE_1V1;  // the Mode option: the game of `position startpos` and `newgame`

  std::thread thread_;
  std::mutex mutex_;  // the flags below
  std::condition_variable cv_;
  bool running_ = false;         // a search runs or holds its bestmove
  bool stop_requested_ = false;
  bool hold_ = false;
  bool hold_infinite_ = false;   // `go ponder infinite`: still held after ponderhit
  bool pondering_ = false;
  int64_t ponder_time_ms_ = -1;
};

}  // namespace

int run_engine(const Args& args) {
  if (!args.empty()) return usage_error("engine takes no arguments, got " + quoted_input(args[0]));
  Session session;
  std::string line;
  // Lines are read with a bound, so a huge one costs no memory.
  for (LineRead r; (r = read_bounded_line(*std::cin.rdbuf(), MAX_LINE_BYTES, line)) != LineRead::End;) {
    if (r == LineRead::TooLong)
      session.line_too_long();
    else if (!session.handle(line))
      break;
  }
  session.end_search();
  return 0;
}

}  // namespace qingshi::cli
