// The game under the window: the game model, who sits at each seat, and the
// computer player. Every change (a move, undo, redo, a new game, a seat
// change, a jump in the move list) ends in start_next_turn(), which announces
// the result or whose turn it is and starts or stops the computer's search,
// pondering and the hint. Views subscribe to its signals and send commands;
// it knows no widget.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "ui/board_picture.h"

namespace qingshi::ui {

class SearchRunner;
struct SearchOutcome;

// Status panels: 1 time and speed, 3 the move being searched, 5 the best
// line; the even ones are their labels.
constexpr int SPEED_PANEL = 1;
constexpr int TURN_PANEL = 3;  // whose turn it is whenever the computer is not searching its own move
constexpr int BEST_PANEL = 5;  // the result once the game has one

// The most players a game mode seats.
constexpr int MAX_PLAYERS = 6;

// The game modes a new game may have, in the order the new-game dialog
// offers them. The players of a mode are those of mode_players (3p: 2, 6
// and 3), in the turn order of player_after.
struct GameModeInfo {
  int mode;
  const char* name;  // as the dialog and the settings show it
  int players;       // how many
};
constexpr std::array<GameModeInfo, 5> GAME_MODES{
    {{MODE_1V1, "1v1", 2}, {MODE_2V2, "2v2", 4}, {MODE_3P, "3p", 3}, {MODE_4P, "4p", 4}, {MODE_6P, "6p", 6}}};
// The number of players of `mode`; 2 for an unknown mode.
int players_of(int mode);
// The players of `mode` in turn order from the first mover (player 2); the
// 1v1 players for an unknown mode.
std::vector<int> turn_order(int mode);

// The computer's skill at full strength; lower skills (0..19) play weaker.
constexpr int FULL_STRENGTH = 20;

// A seat: a person, or the computer with its think time and skill (a 难度
// level or a custom time).
struct Seat {
  bool computer = false;
  uint32_t think_ms = 100;
  int skill = FULL_STRENGTH;
  bool operator==(const Seat&) const = default;
};

// Who sits where in a game of `mode`: seats[p] is player p's (1-based; the
// seats of players not in the mode are ignored).
struct Seating {
  int mode = MODE_1V1;
  std::array<Seat, MAX_PLAYERS + 1> seats{};

  int players() const { return players_of(mode); }
  // Player p plays in the mode.
  bool plays(int player) const { return plays_in(is_mode(mode) ? mode : MODE_1V1, player); }
  bool computer(int player) const { return seats[static_cast<size_t>(player)].computer; }
  bool any_computer() const;
  bool any_person() const;
  // The first player in turn order (turn_order) seated by a person; 0 when
  // computers hold every seat.
  int first_person() const;
  // The same mode, and the same seats for its players (the computers at the
  // same think time).
  bool operator==(const Seating& other) const;
};

// The default new game of a mode, the computers at 初级: a person plays
// Blue (player 2, the first mover) against the computer in every other seat;
// in 2v2 Blue's partner Red is a person too.
Seating default_seating(int mode = MODE_1V1);

// How the board turns (BoardWidget::rotation) to have `player`'s start
// triangle at the bottom; 0 for a number that is no player.
int rotation_for_bottom(int player);

// May the engine think on the opponent's time: not yet (before the
// computer's first move of a game), allowed, or stopped (the last score
// showed a decided game).
enum class PonderState { NotYet, Allowed, Stopped };

// What a change of the game asks of the board's picture.
enum class GameChange {
  Reset,   // a new game or a game opened: no animation, selection off
  Moved,   // a move played or redone: it may be shown hop by hop
  Undone,  // moves taken back
  Jumped,  // a position chosen in the move list: shown at once
  Passed,  // a pass: the picture stays until the next repaint
  Rule,    // the jump rule changed: same position
};

class GameController : public QObject {
  Q_OBJECT

 public:
  explicit GameController(QObject* parent = nullptr);
  ~GameController() override;  // stops and joins any search

  const Game& game() const { return game_; }
  const Seating& seating() const { return seating_; }
  bool computer_plays(int player) const;
  // The computer is to move at the game's last position (while an earlier
  // position is shown, the computer waits, unless told to play on from it;
  // in edit mode it never moves).
  bool computer_to_move() const;
  // A person is to move against the computer: the time the engine may ponder.
  bool human_to_move() const;
  // The computer searches its own move: moves and game changes wait.
  bool thinking() const { return thinking_; }
  bool hint_searching() const;
  PonderState ponder_state() const { return ponder_state_; }
  // The ponder state after a computer move with this score.
  static PonderState ponder_state_after(int score);
  // The think time of the hint and of computer seats the side shortcuts
  // put in; set_think_time gives it to every computer seat as well.
  uint32_t think_time() const { return think_time_; }
  int skill() const { return skill_; }
  bool pondering_enabled() const { return pondering_enabled_; }
  bool edit_mode() const { return edit_mode_; }

  // The ply that Undo and Redo go to, -1 for none. With people and the
  // computer at the table both stop where a person is to move (or at the
  // end of the game).
  int undo_target() const;
  int redo_target() const;
  // What the commands may do now.
  bool may_undo() const;
  bool may_redo() const;
  bool may_change_game() const { return !thinking_; }
  bool may_choose_ply() const { return !(thinking_ && !seating_.any_person()); }
  bool may_hint() const;
  // Move now: the computer's search stops with its move, or it plays on
  // from an earlier position.
  bool may_move_now() const;
  // Pass is useful: a person is to move and has no legal move.
  bool may_pass() const;
  // A game with moves and no result at its end.
  bool in_progress() const;
  // A click on `cell` picks up a piece (the side to move's; in edit mode any).
  bool may_select(int cell) const;

  Engine& engine() { return *engine_; }
  const SearchRunner& search() const { return *search_; }

  // --- Commands --------------------------------------------------------------
  // A new game of the seating's mode with its seats.
  void new_game(const Seating& seating);
  // Play goes on from `game` (a record or a pasted position); the seats stay
  // when the mode does, else the default seating of the new mode.
  void start_game_from(Game game, const Seating* seating = nullptr);
  // Seats change during the game: the computer starts or stops.
  void set_seating(const Seating& seating);
  // The move of a click: a legal move, or in edit mode any free move.
  bool move(int from, int to);
  void pass();
  void undo();
  void redo();
  void go_to_ply(int ply);
  // Move now: the computer plays the best move found so far; at an earlier
  // position with a computer to move, it plays on from there (the later
  // moves go). The seats never change.
  void move_now();
  // Every seat goes to a person; the game stays as it is.
  void stop_computers();
  // The engine looks for a move for the person to move; the result comes
  // through hintChanged.
  void show_hint();
  void set_pondering_enabled(bool on);
  // In edit mode the computer does not move.
  void set_edit_mode(bool on);
  // The turn goes to `player` (leaving edit mode): the players before it pass.
  void set_side_to_move(int player);
  // The history starts afresh: earlier moves may not be legal under the new rule.
  void set_near_jump(bool on);
  void set_think_time(uint32_t ms, int skill = FULL_STRENGTH);
  // Stops whatever search runs and waits for it (the window closes).
  void shut_down();

 signals:
  void gameChanged(qingshi::ui::GameChange change);
  // A person or the computer is to move (not at the game's end).
  void turnStarted(int player);
  void resultChanged(qingshi::Result result);  // Result::None: the game goes on again
  void thinkingChanged(bool on);
  // The search's progress for a status panel.
  void searchInfo(int panel, const QString& text);
  void hintChanged(qingshi::ui::HintMove hint);
  // A hint was asked for and none can be given.
  void hintFailed();
  void seatingChanged();
  // What the commands may do may have changed.
  void commandsChanged();

 private:
  void start_next_turn();
  // After a change of the game: a pondering search on the old position
  // stops, the views follow, then start_next_turn.
  void after_game_change(GameChange change);
  bool may_ponder() const;
  bool load_engine_position();
  void start_computer_search();
  void start_pondering();
  // Stops whatever search runs and waits for it; the computer's own move is
  // dropped, a pondering score still counts for the ponder state.
  void stop_search();
  void search_finished(const SearchOutcome& outcome);
  bool hint_finished(const SearchOutcome& outcome);
  void drop_hint();
  void set_thinking(bool on);
  void set_hint(HintMove hint);
  void set_up_evaluation();

  Game game_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SearchRunner> search_;  // declared after engine_: joins before it goes
  Seating seating_ = default_seating();
  PonderState ponder_state_ = PonderState::NotYet;
  uint32_t think_time_;
  int skill_ = FULL_STRENGTH;
  bool play_on_ = false;  // move_now at an earlier position: the computer moves there
  bool pondering_enabled_ = false;
  bool edit_mode_ = false;
  bool thinking_ = false;
  bool result_shown_ = false;
  HintMove hint_;
  int hint_search_ = -1;  // SearchRunner::searches_started() of the hint search
};

}  // namespace qingshi::ui
