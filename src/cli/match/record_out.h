// The game records of a match: every finished game written, as it ends, to
// its own record file (.qsg) in a folder, so that `qingshi-cli game FILE`
// replays any of them.
#pragma once

#include <string>

namespace qingshi {
struct RecordTags;
}

namespace qingshi::cli {

struct GameOutcome;
struct MatchConfig;

class RecordOut {
 public:
  // Uses (and creates when missing) the folder `dir`.
  bool open(const std::string& dir, std::string& error);
  // Writes game N as DIR/game-NNNNN.qsg: the tags (Event, Date, Round, the
  // players, and the result when the moves reach none: an adjudication or a
  // forfeit), the opening and the moves, and how the game ended as a
  // comment. `first` and `second` are the players in the seats of player 2 /
  // team 1 and player 1 / team 2. A failed write is remembered.
  void write(const GameOutcome& game, const MatchConfig& config, const std::string& first,
             const std::string& second);
  // The same for the 3p, 4p and 6p games: names[p] plays player p, under
  // the Event `event`.
  void write_players(const GameOutcome& game, const std::string& event, const std::string (&names)[7]);
  // False with `error` set when a write failed.
  bool close(std::string& error);

  // The file of game `index` (from 0) in `dir`.
  static std::string file_of(const std::string& dir, int index);

 private:
  // Writes the record of `game` with `tags` (the result added).
  void save(const GameOutcome& game, RecordTags& tags);

  std::string dir_;
  std::string date_;
  std::string failure_;
};

}  // namespace qingshi::cli
