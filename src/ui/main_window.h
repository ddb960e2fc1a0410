// The main window: the commands, the menus (shown as buttons of the top
// bar), the command tool bar and the status bar. It owns the game model, the
// board widget that shows it and the computer player, and after every change
// of the game decides, in one place, whose turn it is.
//
// Commands, menus and components carry the object names the tests and the
// window's description use ("NewGame1", "N13", "miNearJump", "pb", "sb",
// "Timer3", ...); the members are named for their role.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "game/game.h"
#include "game/record.h"
#include "ui/language.h"

class QAction;
class QActionGroup;
class QMenu;
class QMessageBox;
class QToolBar;

namespace qingshi::ui {

class BoardWidget;
class HelpWindow;
class LanguageMenu;
class LevelMenu;
class MoveListPanel;
class SearchRunner;
class StatusBar;
class TAboutBox;
struct SearchOutcome;

// Sizes of the window's parts in pixels; the board's at the window's first
// size, and the least it may be made.
constexpr int BOARD_WIDTH = 499;
constexpr int BOARD_HEIGHT = 555;
constexpr int BOARD_MIN_WIDTH = 360;  // the status bar's first five panels and a little of the last
constexpr int BOARD_MIN_HEIGHT = 400;
constexpr int COOLBAR_HEIGHT = 28;
constexpr int STATUSBAR_HEIGHT = 20;

// Status panels: 1 time and speed, 3 the move being searched, 5 the best
// line; the even ones are their labels.
constexpr int SPEED_PANEL = 1;
constexpr int TURN_PANEL = 3;  // whose turn it is whenever the computer is not searching its own move
constexpr int BEST_PANEL = 5;  // the result once the game has one

// Who the computer plays (the check marks of CompRed, CompBlue, CompBoth).
// In the 2v2 game Red means team 2 (players 3 and 4), Blue team 1.
enum ComputerSide : int { COMPUTER_NONE = 0, COMPUTER_RED = 1, COMPUTER_BLUE = 2, COMPUTER_BOTH = 3 };

// The window font: a Song face, with CJK fallbacks found on Linux.
QFont song_font(int pixel_size);

class TA : public QWidget {
  Q_OBJECT

 public:
  // The program folder is where help and settings are looked for (default:
  // the executable's folder; installed, app_paths finds readme.txt under the
  // prefix); the configuration folder takes MORV.INI when the program runs
  // installed or its folder cannot be written (default: the user's,
  // "qingshi" in it). Both end with a separator.
  explicit TA(QWidget* parent = nullptr, const QString& program_folder = {}, const QString& config_folder = {});
  ~TA() override;

  const Game& game() const { return game_; }
  ComputerSide computer_side() const { return computer_side_; }
  uint32_t think_time() const { return think_time_; }
  // 0 before the computer's first move of a game, 1 pondering allowed, 2 not
  // (the last score showed a decided game).
  int ponder_state() const { return ponder_state_; }
  const QString& program_folder() const { return program_folder_; }

  // The computer player.
  Engine& engine() { return *engine_; }
  const SearchRunner& search() const { return *search_; }
  // The computer searches its own move: the board refuses clicks and the
  // commands that change the game are disabled.
  bool computer_thinking() const { return thinking_; }
  bool computer_to_move() const;
  // A person is to move against the computer: the time the engine may ponder.
  bool human_to_move() const;
  // Ponder state after a computer move with this score: 1 allowed, 2 stopped.
  static int ponder_state_after(int score);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A language change: retranslate_ui.
  void changeEvent(QEvent* event) override;

 private:
  void create_actions();
  void create_menus();
  void create_toolbars();
  void create_status_bar();
  // Captions and hints are source texts marked with QT_TR_NOOP: the action
  // shows their translation and follows the language (set_action_texts).
  QAction* make_action(const char* name, const char* caption, const char* hint, int icon, bool checkable);
  // A menu item with its own caption that runs a command and follows its
  // enabled and visible state.
  QAction* bound_item(const char* name, const char* caption, QAction* command);
  // Sets the texts of the window that follow the language again: captions,
  // hints, menu titles, status labels, the turn and the result, the title.
  void retranslate_ui();
  // The menu buttons: as wide as their captions need, 43 pixels at least.
  void fit_menu_buttons();
  // The turn panel: as wide as its texts need, 88 pixels at least.
  void fit_turn_panel();
  // A choice of the language submenu: kept in view.ini and put in force.
  void language_chosen(LanguageChoice choice);

  // --- Turns ---------------------------------------------------------------
  // Called after every change of the game, of who plays what, and of the
  // settings that matter: announces the result or whose turn it is, starts
  // the computer's search or pondering, or stops what may no longer run, and
  // sets which commands are enabled.
  void start_next_turn();
  // After a move, pass, undo, redo: the board's last move, selection and
  // picture follow the game (a pass keeps the picture as it is), a pondering
  // search on the old position stops, then start_next_turn.
  void after_game_change(bool repaint);
  bool computer_plays(int player) const;
  bool may_ponder() const;
  // Loads the game's position and history into the engine; false when the
  // engine cannot hold the board.
  bool load_engine_position();
  void start_computer_search();
  void start_pondering();
  // Stops whatever search runs and waits for it; the computer's own move is
  // dropped, a pondering score still counts for the ponder state.
  void stop_search();
  void search_finished(const SearchOutcome& outcome);
  void set_thinking(bool on);
  void update_commands();
  void show_progress(int panel, const QString& text);
  // The ply that Undo and Redo go to, -1 for none. Against the computer both
  // stop where a person is to move (or at the end of the game).
  int undo_target() const;
  int redo_target() const;
  // The engine's game mode and evaluation for the game's mode and rule.
  void set_up_evaluation();

  // --- Command handlers ------------------------------------------------------
  void new_game(int mode);
  void choose_computer_side();
  void stop_thinking();
  void undo();
  void redo();
  void pass();
  void rotate_board();
  void show_numbers_changed();
  void pondering_changed();
  void near_jump_changed();
  void ask_think_time();
  // A new think time (a level or the box): the level check follows, and the
  // settings are saved.
  void set_think_time(uint32_t ms);
  void open_help();
  void show_about();
  void cell_clicked(int cell);
  void drag_window();

  QString settings_home() const;
  void load_settings();
  // Saves MORV.INI; a save that went elsewhere or failed says so in the
  // status bar.
  void save_settings();

  Game game_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SearchRunner> search_;  // declared after engine_: joins before it goes
  ComputerSide computer_side_ = COMPUTER_RED;
  int ponder_state_ = 0;
  uint32_t think_time_;
  bool thinking_ = false;
  bool result_shown_ = false;  // BEST_PANEL holds the result text
  bool shown_once_ = false;
  QString program_folder_;
  QString config_folder_;

  // Components.
  BoardWidget* board_ = nullptr;
  StatusBar* status_bar_ = nullptr;
  QWidget* top_bar_ = nullptr;
  QToolBar* menu_bar_ = nullptr;
  QToolBar* command_bar_ = nullptr;
  TAboutBox* about_box_ = nullptr;
  HelpWindow* help_window_ = nullptr;
  LevelMenu* level_menu_ = nullptr;
  LanguageMenu* language_menu_ = nullptr;

  // Commands.
  QAction* new_game_action_ = nullptr;
  QAction* new_team_game_action_ = nullptr;
  QAction* computer_red_action_ = nullptr;
  QAction* computer_blue_action_ = nullptr;
  QAction* computer_both_action_ = nullptr;
  QActionGroup* computer_side_group_ = nullptr;
  QAction* stop_action_ = nullptr;
  QAction* numbers_action_ = nullptr;
  QAction* pass_action_ = nullptr;
  QAction* rotate_action_ = nullptr;
  QAction* ponder_action_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QAction* near_jump_action_ = nullptr;
  QAction* free_move_action_ = nullptr;
  QAction* think_time_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* help_action_ = nullptr;
  QAction* about_action_ = nullptr;

  // Menus.
  QMenu* game_menu_ = nullptr;
  QMenu* settings_menu_ = nullptr;
  QMenu* view_menu_ = nullptr;
  QMenu* help_menu_ = nullptr;

  // --- Game records, positions, the move list and the hint (record_commands.cpp)
 public:
  // Writes the game as a record to `path`, atomically. False, with a message
  // box, when it cannot be written.
  bool save_game_file(const QString& path);
  // Opens the record at `path`: any search stops, the record's last
  // position shows and play goes on from there. A bad file gets a message box
  // naming its line and fault, and the game stays as it was.
  bool open_game_file(const QString& path);
  // Starts a game from a position as text (see parse_position_text); a bad
  // text gets a message box and the game stays as it was.
  bool paste_position_text(const QString& text);
  // A hint search runs: the engine looks for a move for the person to move.
  bool hint_searching() const;

 private:
  void create_record_commands();
  // Enables the record commands and the hint, and keeps the move list on
  // the game; called by update_commands.
  void update_record_commands();
  void save_game();
  void open_game();
  void copy_position();
  void paste_position();
  void show_hint();
  // A hint search ended: its move becomes the hint line. False for the
  // other searches.
  bool hint_finished(const SearchOutcome& outcome);
  // Stops a hint search, dropping its result, and takes a hint off the
  // board; called at every change of the game, from start_next_turn.
  void drop_hint();
  void go_to_move(int ply);
  void show_move_list(bool on);
  void animation_changed(bool on);
  void start_game_from(Game game);
  void show_record_message(const QString& title, const QString& text);
  QString record_folder() const;
  void save_view_settings() const;

  QAction* open_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* copy_position_action_ = nullptr;
  QAction* paste_position_action_ = nullptr;
  QAction* hint_action_ = nullptr;
  QAction* move_list_action_ = nullptr;
  QAction* animation_action_ = nullptr;
  MoveListPanel* move_list_ = nullptr;
  QPointer<QMessageBox> record_message_;
  std::optional<RecordTags> opened_tags_;  // of the record the game came from
  std::vector<GameMove> opened_moves_;
  QString record_path_;   // the record last opened or saved
  int hint_search_ = -1;  // SearchRunner::searches_started() of the hint search
};

}  // namespace qingshi::ui
