// The main window: the commands, the menus (shown as buttons of the top
// bar), the command tool bar, the board with the move list beside it, and the
// status bar, over a GameController that holds the game, the seats and the
// computer player. The window sends commands and shows what the controller
// reports; it decides nothing about turns.
//
// Commands, menus and components carry role names as object names
// ("newGameAction", "undoAction", "gameMenu", "board", "statusBar", ...);
// tests find them by those.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/game.h"
#include "game/record.h"
#include "ui/game_controller.h"
#include "ui/language.h"

class QAction;
class QActionGroup;
class QMenu;
class QMessageBox;
class QToolBar;

namespace qingshi::ui {

class AboutBox;
class AnalysisView;
class BoardWidget;
class Feedback;
class HelpWindow;
class LanguageMenu;
class LevelMenu;
class MoveListPanel;
class StatusBar;

// Sizes of the window's parts in pixels; the board's at the window's first
// size, and the least it may be made.
constexpr int BOARD_WIDTH = 499;
constexpr int BOARD_HEIGHT = 555;
constexpr int BOARD_MIN_WIDTH = 360;  // the status bar's first five panels and a little of the last
constexpr int BOARD_MIN_HEIGHT = 400;
constexpr int COOLBAR_HEIGHT = 28;
constexpr int STATUSBAR_HEIGHT = 20;

// The common seatings the side shortcuts stand for (their check marks:
// computerRedAction, computerBlueAction, computerBothAction). In the 2v2 game
// Red means team 2 (players 3 and 4), Blue team 1. COMPUTER_NONE: people in
// every seat, or a seating none of the shortcuts stands for.
enum ComputerSide : int { COMPUTER_NONE = 0, COMPUTER_RED = 1, COMPUTER_BLUE = 2, COMPUTER_BOTH = 3 };
// The seating of a shortcut in a game of `mode`, computers at `think_ms`.
Seating seating_for(ComputerSide side, int mode, uint32_t think_ms);
// The shortcut that stands for `seating`; COMPUTER_NONE for none.
ComputerSide computer_side_of(const Seating& seating);

// The window font: a Song face, with CJK fallbacks found on Linux.
QFont song_font(int pixel_size);

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // The program folder is where help and settings are looked for (default:
  // the executable's folder; installed, app_paths finds readme.txt under the
  // prefix); the configuration folder takes MORV.INI and view.ini when the
  // program runs installed or its folder cannot be written (default: the
  // user's, "qingshi" in it). Both end with a separator.
  explicit MainWindow(QWidget* parent = nullptr, const QString& program_folder = {},
                      const QString& config_folder = {});
  ~MainWindow() override;

  GameController& controller() { return *controller_; }
  const GameController& controller() const { return *controller_; }
  const Game& game() const { return controller_->game(); }
  ComputerSide computer_side() const { return computer_side_of(controller_->seating()); }
  uint32_t think_time() const { return controller_->think_time(); }
  PonderState ponder_state() const { return controller_->ponder_state(); }
  const QString& program_folder() const { return program_folder_; }
  Engine& engine() { return controller_->engine(); }
  const SearchRunner& search() const { return controller_->search(); }
  bool computer_thinking() const { return controller_->thinking(); }
  bool computer_to_move() const { return controller_->computer_to_move(); }
  bool human_to_move() const { return controller_->human_to_move(); }
  bool hint_searching() const { return controller_->hint_searching(); }
  AnalysisView& analysis() { return *analysis_; }

  // Writes the game as a record to `path`, atomically; its player tags say
  // who sits where. False, with a message box, when it cannot be written.
  bool save_game_file(const QString& path);
  // Opens the record at `path`: any search stops, the record's last
  // position shows, its player tags seat the players, and play goes on
  // from there. A bad file gets a message box naming its line and fault,
  // and the game stays as it was.
  bool open_game_file(const QString& path);
  // Starts a game from a position as text (see parse_position_text), or
  // from a whole record as text as open_game_file does; a bad text gets a
  // message box and the game stays as it was.
  bool paste_position_text(const QString& text);

  // The game in progress (moves and no result) goes to the resume file in
  // the configuration folder; any other game removes the file. False, with
  // a status-bar message, when it cannot be written.
  bool save_resume();
  // Resumes the game of the resume file: true when it did. A corrupt file
  // leaves the game as it is and says so in the status bar.
  bool resume_game();
  // The name the save dialog proposes: the date and the players, ".qsg".
  QString proposed_record_name() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A language change: retranslate_ui.
  void changeEvent(QEvent* event) override;

 private:
  void create_actions();
  void create_menus();
  void create_toolbars();
  void create_central_widgets();
  void create_status_bar();
  void connect_controller();
  // Captions and hints are source texts marked with QT_TR_NOOP: the action
  // shows their translation and follows the language (set_action_texts).
  QAction* make_action(const char* name, const char* caption, const char* hint, int icon, bool checkable);
  // A menu item with its own caption that runs a command and follows its
  // enabled and visible state.
  QAction* bound_item(const char* name, const char* caption, QAction* command);
  // Sets the texts of the window that follow the language again.
  void retranslate_ui();
  // The menu buttons: as wide as their captions need, 43 pixels at least.
  void fit_menu_buttons();
  // The turn panel: as wide as its texts need, 88 pixels at least.
  void fit_turn_panel();
  void language_chosen(LanguageChoice choice);

  // --- What the controller reports ---------------------------------------------
  void show_turn(int player);
  void show_result(Result result);
  void update_commands();
  // The side shortcuts' check marks follow the seats.
  void show_seating();

  // --- Command handlers ----------------------------------------------------------
  // The new-game dialog; its choice is remembered and starts the game.
  void ask_new_game();
  // A new game of `mode` with the seats last chosen for it (else the
  // default), the computers at the think time in force.
  void new_game(int mode);
  void choose_computer_side();
  void ask_think_time();
  void set_think_time(uint32_t ms, int skill);
  // Pass; while the side to move could still move, only once confirmed.
  void ask_pass();
  // Edit mode on or off; leaving it asks whose turn it is.
  void set_edit_mode(bool on);
  // Before a command replaces a game in progress: save, discard or cancel.
  // True when the command may go on.
  bool may_replace_game();
  // The shown ply and the game's length while an earlier position is shown,
  // in the speed panel.
  void show_review();
  void open_help();
  void cell_clicked(int cell);
  void drag_window();
  bool save_game();
  void open_game();
  // Plays on from a game read from a record with `tags`: its rule, the
  // seats its tags name, its notes in the move list.
  void start_recorded_game(Game game, const RecordTags& tags);
  void copy_position();
  void paste_position();
  void show_move_list(bool on);
  void animation_changed(bool on);
  void show_record_message(const QString& title, const QString& text);
  QString record_folder() const;

  QString settings_home() const;
  void load_settings();
  // Saves MORV.INI; a save that went elsewhere or failed says so in the
  // status bar.
  void save_settings();
  void save_view_settings() const;

  GameController* controller_ = nullptr;
  bool shown_once_ = false;
  QString program_folder_;
  QString config_folder_;

  // Components.
  BoardWidget* board_ = nullptr;
  MoveListPanel* move_list_ = nullptr;
  StatusBar* status_bar_ = nullptr;
  QWidget* top_bar_ = nullptr;
  QToolBar* menu_bar_ = nullptr;
  QToolBar* command_bar_ = nullptr;
  AboutBox* about_box_ = nullptr;
  HelpWindow* help_window_ = nullptr;
  Feedback* feedback_ = nullptr;  // sounds, statistics, play again
  LevelMenu* level_menu_ = nullptr;
  LanguageMenu* language_menu_ = nullptr;
  QPointer<QMessageBox> record_message_;

  // Commands.
  QAction* new_game_action_ = nullptr;
  QAction* new_1v1_action_ = nullptr;
  QAction* new_2v2_action_ = nullptr;
  QAction* computer_red_action_ = nullptr;
  QAction* computer_blue_action_ = nullptr;
  QAction* computer_both_action_ = nullptr;
  QActionGroup* computer_side_group_ = nullptr;
  QAction* stop_action_ = nullptr;
  QAction* stop_computers_action_ = nullptr;
  QAction* first_ply_action_ = nullptr;
  QAction* previous_ply_action_ = nullptr;
  QAction* next_ply_action_ = nullptr;
  QAction* last_ply_action_ = nullptr;
  QAction* numbers_action_ = nullptr;
  QAction* pass_action_ = nullptr;
  QAction* pass_item_ = nullptr;
  QAction* rotate_action_ = nullptr;
  QAction* ponder_action_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QAction* near_jump_action_ = nullptr;
  QAction* edit_mode_action_ = nullptr;
  QAction* think_time_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* help_action_ = nullptr;
  QAction* about_action_ = nullptr;
  QAction* open_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* copy_position_action_ = nullptr;
  QAction* paste_position_action_ = nullptr;
  QAction* hint_action_ = nullptr;
  QAction* move_list_action_ = nullptr;
  QAction* animation_action_ = nullptr;
  QAction* analyse_action_ = nullptr;
  QAction* coach_action_ = nullptr;
  AnalysisView* analysis_ = nullptr;  // 分析棋局 and the coach

  // Menus.
  QMenu* game_menu_ = nullptr;
  QMenu* settings_menu_ = nullptr;
  QMenu* view_menu_ = nullptr;
  QMenu* help_menu_ = nullptr;

  // The record the game came from: its tags are kept when it is saved again.
  std::optional<RecordTags> opened_tags_;
  std::vector<GameMove> opened_moves_;
  QString record_path_;        // the record last opened or saved
  bool review_shown_ = false;  // the speed panel shows the ply under review
};

}  // namespace qingshi::ui
