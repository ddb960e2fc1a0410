// The main window A: owner of the game, its commands, tool bars, status bar,
// board view and mouse entry.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "board/cells.h"
#include "board/rules.h"
#include "engine/engine.h"
#include "ui/artwork.h"
#include "ui/board_view.h"
#include "ui/vcl_shim.h"

namespace qingshi::ui {

class SearchRunner;
class TAboutBox;

// Sizes of the window's parts in pixels.
constexpr int BOARD_WIDTH = 499;
constexpr int BOARD_HEIGHT = 555;
constexpr int COOLBAR_HEIGHT = 28;
constexpr int STATUSBAR_HEIGHT = 20;

// The window font: a Song face, with CJK fallbacks found on Linux.
QFont song_font(int pixel_size);

class TA : public QWidget {
  Q_OBJECT

 public:
  // The program folder holds MORV.INI and readme.txt (default: the
  // executable's folder); the configuration folder takes MORV.INI when the
  // program folder cannot be written (default: the user's, "qingshi" in it).
  // Both end with a separator.
  explicit TA(QWidget* parent = nullptr, const QString& program_folder = {}, const QString& config_folder = {});
  ~TA() override;

  // Components, named as the handlers and menus refer to them.
  QWidget* CoolBar1 = nullptr;
  QToolBar* ToolBar3 = nullptr;
  QToolBar* ToolBar4 = nullptr;
  PaintBox* pb = nullptr;
  StatusBar* sb = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;
  PiecePictures imgs;
  std::array<QIcon, ICON_COUNT> ImageList1;

  // ActionList1.
  QAction* NewGame1 = nullptr;
  QAction* NewGame2 = nullptr;
  QAction* CompRed = nullptr;
  QAction* CompBlue = nullptr;
  QAction* StopThink = nullptr;
  QAction* ShowBoardNb = nullptr;
  QAction* ActPass = nullptr;
  QAction* Act60 = nullptr;
  QAction* Action1 = nullptr;
  QActionGroup* CompSideGroup = nullptr;  // CompRed / CompBlue, both may be off

  // MainMenu1: the four menus and the items that are not plain commands.
  QMenu* G1 = nullptr;
  QMenu* S1 = nullptr;
  QMenu* S2 = nullptr;
  QMenu* H1 = nullptr;
  QAction* N1v11 = nullptr;
  QAction* Pass1 = nullptr;
  QAction* X1 = nullptr;
  QAction* N6 = nullptr;
  QAction* miNearJump = nullptr;
  QAction* N13 = nullptr;
  QAction* N16 = nullptr;
  QAction* N17 = nullptr;
  TAboutBox* AboutBox = nullptr;

  // Game state, read-only from outside.
  const Board& board() const { return state_.board; }
  int side_to_move() const { return state_.side_to_move; }
  int computer_side() const { return computer_side_; }
  int game_mode() const { return game_mode_; }
  int rotation_count() const { return state_.rotation; }
  int selected_cell() const { return state_.selected; }
  int last_from() const { return state_.last_from; }
  int last_to() const { return state_.last_to; }
  uint32_t think_time() const { return think_time_; }
  int ponder_state() const { return ponder_state_; }
  const JumpRule& jump_rule_in_force() const { return state_.rule; }
  bool blink_toggle() const { return blink_; }
  const QString& program_folder() const { return program_folder_; }
  const QString& config_folder() const { return config_folder_; }
  HintMove hint_move() const { return state_.hint; }

  // The computer player.
  Engine& engine() { return *engine_; }
  const SearchRunner& search() const { return *search_; }
  bool computer_to_move() const;
  bool human_to_move() const;
  // Ponder state after a computer move with this score: 1 allowed, 2 stopped.
  static int ponder_state_after(int score);

  // The picture last drawn by pbPaint, without the blink rings.
  const QImage& picture() const { return picture_; }
  // Blink rings drawn over the picture since the last repaint.
  const std::vector<Ring>& rings() const { return rings_; }

  // Pixel centre of a cell in pb, rotation included.
  QPoint CellCentre(int cell) const;
  // Piece radius at pb's current size (the hit radius).
  long double piece_radius() const;

  // Redraws the whole board into the off-screen picture and shows it.
  void pbPaint();
  void StartNewGame();
  // Passes the turn from `player` to the next side to move.
  void pass_turn_from(int player);
  // Status panels 1, 3 and 5 belong to the search's progress texts.
  void set_panel_text(int panel, const QString& text);

  // The engine's current best move, drawn on the board; set by the search.
  void set_hint_move(HintMove move);

 public slots:
  void FormShow();
  void FormClose();
  void NewGame1Execute();
  void NewGame2Execute();
  void CompRedExecute();
  void CompBlueExecute();
  void StopThinkExecute();
  void ShowBoardNbExecute();
  void ActPassExecute();
  void Act60Execute();
  void miNearJumpClick();
  void X1Click();
  void N6Click();
  void N16Click();
  void N17Click();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void pbMouseDown(Qt::MouseButton button, int x, int y);
  void sbMouseDown(Qt::MouseButton button);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void create_actions();
  void create_menus();
  void create_toolbars();
  void create_status_bar();
  QAction* make_action(const char* name, const QString& caption, const QString& hint, int icon, bool checkable);
  // A menu item with its own caption that runs a command and follows its
  // enabled state.
  QAction* bound_item(const char* name, const QString& caption, QAction* command);
  void pbPainted(QPainter& painter);
  void SetThinking(bool on);
  void SysCommandFilter(QEvent* event);
  void drag_window();

  // Stops a running search and waits for it, before the game or the
  // engine's tables change.
  void stop_search();
  // Installs the jump rule and rebuilds the engine's evaluation.
  void set_up_evaluation(bool near_jump);
  void search_finished(bool pondering, Move best, int score, bool abandoned);
  void LoadSettings();
  void SaveSettings();

  BoardState state_;
  int computer_side_ = 1;
  int ponder_state_ = 0;
  uint32_t think_time_ = 50;
  int game_mode_ = 1;
  QString program_folder_;
  QString config_folder_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SearchRunner> search_;  // declared after engine_: joins before it goes
  bool blink_ = false;
  bool shown_once_ = false;
  QImage picture_;
  std::vector<Ring> rings_;
};

}  // namespace qingshi::ui
