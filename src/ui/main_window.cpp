#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/about_box.h"
#include "ui/app_paths.h"
#include "ui/artwork.h"
#include "ui/board_widget.h"
#include "ui/game_texts.h"
#include "ui/help_window.h"
#include "ui/search_runner.h"
#include "ui/settings_file.h"
#include "ui/status_bar.h"
#include "ui/think_time.h"

namespace qingshi::ui {

namespace {

// The first score that shows a decided game: pondering stops from here on.
constexpr int DECISIVE_SCORE = 5000;

constexpr int MENU_BUTTON_WIDTH = 43, MENU_BUTTON_HEIGHT = 20;
constexpr int TOOL_BUTTON_WIDTH = 25, TOOL_BUTTON_HEIGHT = 24;
constexpr int TURN_PANEL_WIDTH = 88;

// Texts set again at a language change.
const char* const WINDOW_TITLE = QT_TRANSLATE_NOOP("qingshi::ui::TA", "青石跳棋");
const char* const SPEED_LABEL = QT_TRANSLATE_NOOP("qingshi::ui::TA", "时.速");
const char* const TURN_LABEL = QT_TRANSLATE_NOOP("qingshi::ui::TA", "当前");
const char* const BEST_LABEL = QT_TRANSLATE_NOOP("qingshi::ui::TA", "最佳");
// The settings library writes its messages in Chinese; the window translates
// their fixed start.
const char* const SAVE_MESSAGE_STARTS[] = {QT_TRANSLATE_NOOP("qingshi::ui::TA", "设置已改存到 "),
                                           QT_TRANSLATE_NOOP("qingshi::ui::TA", "设置无法保存: ")};

// A caption as a button shows it: without its accelerator mark.
QString shown_caption(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

QFont song_font(int pixel_size) {
  QFont f;
  f.setFamilies({"SimSun", "宋体", "AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB", "Noto Serif CJK SC",
                 "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Droid Sans Fallback"});
  f.setPixelSize(pixel_size);
  f.setStyleHint(QFont::Serif);
  return f;
}

TA::TA(QWidget* parent, const QString& program_folder, const QString& config_folder)
    : QWidget(parent, Qt::Window),
      engine_(std::make_unique<Engine>()),
      search_(std::make_unique<SearchRunner>(*engine_)),
      think_time_(DEFAULT_THINK_TIME) {
  setObjectName("A");
  program_folder_ = program_folder.isEmpty() ? QCoreApplication::applicationDirPath() + "/" : program_folder;
  config_folder_ = config_folder.isEmpty() ? user_config_folder() : config_folder;

  // An ordinary desktop window: it may be minimised, maximised and resized.
  setWindowIcon(QIcon::fromTheme(APP_ID, program_icon()));
  setFont(song_font(12));

  create_actions();
  create_menus();
  create_toolbars();

  board_ = new BoardWidget(game_, this);
  board_->setObjectName("pb");
  // The board takes whatever room the bars leave; the picture scales with it.
  board_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  board_->setMinimumSize(BOARD_MIN_WIDTH, BOARD_MIN_HEIGHT);
  connect(board_, &BoardWidget::cellClicked, this, &TA::cell_clicked);
  connect(board_, &BoardWidget::backgroundPressed, this, [this] {
    if (!thinking_) drag_window();
  });

  create_status_bar();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top_bar_);
  layout->addWidget(board_);
  layout->addWidget(status_bar_);
  setMinimumSize(BOARD_MIN_WIDTH, COOLBAR_HEIGHT + BOARD_MIN_HEIGHT + STATUSBAR_HEIGHT);
  resize(BOARD_WIDTH, COOLBAR_HEIGHT + BOARD_HEIGHT + STATUSBAR_HEIGHT);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

  connect(search_.get(), &SearchRunner::panelText, this, &TA::show_progress);
  connect(search_.get(), &SearchRunner::hintChanged, this, [this](Move hint) {
    board_->set_hint({hint.from, hint.to});
    board_->refresh();
  });
  connect(search_.get(), &SearchRunner::finished, this, &TA::search_finished);

  about_box_ = new TAboutBox(this);
  create_record_commands();
  new_game(MODE_1V1);
}

TA::~TA() { search_.reset(); }

// --- Construction -------------------------------------------------------------

QAction* TA::make_action(const char* name, const char* caption, const char* hint, int icon, bool checkable) {
  auto* a = new QAction(this);
  a->setObjectName(name);
  set_action_texts(a, staticMetaObject.className(), caption, hint);
  if (icon >= 0) a->setIcon(tool_icon_set(icon));  // painted per size: sharp at any scale
  a->setCheckable(checkable);
  a->setIconVisibleInMenu(true);
  return a;
}

void TA::create_actions() {
  new_game_action_ =
      make_action("NewGame1", QT_TR_NOOP("新游戏 (1v1)"), QT_TR_NOOP("重新开始游戏"), 0, false);
  new_team_game_action_ =
      make_action("NewGame2", QT_TR_NOOP("新游戏 (2v2)"), QT_TR_NOOP("重新开始2v2游戏"), 1, false);
  computer_red_action_ =
      make_action("CompRed", QT_TR_NOOP("电脑接管红方"), QT_TR_NOOP("计算机执红方"), 2, true);
  computer_blue_action_ =
      make_action("CompBlue", QT_TR_NOOP("电脑接管蓝方"), QT_TR_NOOP("计算机执蓝方"), 3, true);
  computer_both_action_ =
      make_action("CompBoth", QT_TR_NOOP("电脑对弈"), QT_TR_NOOP("电脑执双方对弈"), -1, true);
  stop_action_ =
      make_action("StopThink", QT_TR_NOOP("停止思考立即出招"), QT_TR_NOOP("电脑停止思考立即出招"), 8, false);
  numbers_action_ =
      make_action("ShowBoardNb", QT_TR_NOOP("显示棋盘坐标"), QT_TR_NOOP("显示棋盘坐标位置"), 6, true);
  pass_action_ = make_action("ActPass", QT_TR_NOOP("当前方Pass"), QT_TR_NOOP("当前方Pass一手"), 7, false);
  rotate_action_ =
      make_action("Act60", QT_TR_NOOP("棋盘逆时针旋转"), QT_TR_NOOP("棋盘逆时针旋转60度"), 5, false);
  ponder_action_ = make_action("Action1", QT_TR_NOOP("电脑利用对手时间思考(&B)"),
                               QT_TR_NOOP("启用对手时间思考功能"), 4, true);
  undo_action_ = make_action("ActUndo", QT_TR_NOOP("悔棋"), QT_TR_NOOP("悔棋：收回上一步"), UNDO_ICON, false);
  undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_action_ =
      make_action("ActRedo", QT_TR_NOOP("还原"), QT_TR_NOOP("还原：重走收回的一步"), REDO_ICON, false);
  redo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

  // Checking one computer side unchecks the others; all may be unchecked.
  computer_side_group_ = new QActionGroup(this);
  computer_side_group_->setObjectName("CompSideGroup");
  computer_side_group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* a : {computer_red_action_, computer_blue_action_, computer_both_action_})
    computer_side_group_->addAction(a);

  connect(new_game_action_, &QAction::triggered, this, [this] { new_game(MODE_1V1); });
  connect(new_team_game_action_, &QAction::triggered, this, [this] { new_game(MODE_2V2); });
  for (QAction* a : {computer_red_action_, computer_blue_action_, computer_both_action_})
    connect(a, &QAction::triggered, this, &TA::choose_computer_side);
  connect(stop_action_, &QAction::triggered, this, &TA::stop_thinking);
  connect(numbers_action_, &QAction::triggered, this, &TA::show_numbers_changed);
  connect(ponder_action_, &QAction::triggered, this, &TA::pondering_changed);
  connect(pass_action_, &QAction::triggered, this, &TA::pass);
  connect(rotate_action_, &QAction::triggered, this, &TA::rotate_board);
  connect(undo_action_, &QAction::triggered, this, &TA::undo);
  connect(redo_action_, &QAction::triggered, this, &TA::redo);
  // Single keys: the window's own, so a text field that has the focus takes
  // them as typing instead.
  stop_action_->setShortcut(QKeySequence(Qt::Key_Space));
  rotate_action_->setShortcut(QKeySequence(Qt::Key_R));
  numbers_action_->setShortcut(QKeySequence(Qt::Key_N));
  // Shortcuts work without a menu bar: the actions belong to the window.
  addActions({undo_action_, redo_action_});
  addActions({stop_action_, rotate_action_, numbers_action_});
}

QAction* TA::bound_item(const char* name, const char* caption, QAction* command) {
  auto* item = new QAction(this);
  item->setObjectName(name);
  set_action_texts(item, staticMetaObject.className(), caption);
  item->setEnabled(command->isEnabled());
  item->setVisible(command->isVisible());
  connect(item, &QAction::triggered, command, &QAction::trigger);
  connect(command, &QAction::changed, item, [item, command] {
    item->setEnabled(command->isEnabled());
    item->setVisible(command->isVisible());
  });
  return item;
}

void TA::create_menus() {
  auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };
  auto item = [this](QMenu* menu, const char* name, const char* caption) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    set_action_texts(a, staticMetaObject.className(), caption);
    menu->addAction(a);
    return a;
  };

  game_menu_ = new QMenu(this);
  set_action_texts(game_menu_->menuAction(), staticMetaObject.className(), QT_TR_NOOP("&G游戏"));
  game_menu_->setObjectName("G1");
  QAction* new_game_item = bound_item("N1v11", QT_TR_NOOP("新游戏(&N)"), new_game_action_);
  new_game_item->setShortcut(QKeySequence(Qt::Key_F2));
  game_menu_->addAction(new_game_item);
  game_menu_->addAction(new_team_game_action_);  // N2v21
  separator(game_menu_, "N14");
  game_menu_->addAction(undo_action_);
  game_menu_->addAction(redo_action_);
  separator(game_menu_, "N18");
  game_menu_->addAction(stop_action_);  // N15
  game_menu_->addAction(bound_item("Pass1", QT_TR_NOOP("当前方Pass一手"), pass_action_));
  separator(game_menu_, "N2");
  exit_action_ = item(game_menu_, "X1", QT_TR_NOOP("退出(&X)"));
  exit_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(exit_action_, &QAction::triggered, this, &QWidget::close);

  settings_menu_ = new QMenu(this);
  set_action_texts(settings_menu_->menuAction(), staticMetaObject.className(), QT_TR_NOOP("&O设置"));
  settings_menu_->setObjectName("S1");
  settings_menu_->addAction(computer_red_action_);   // N3
  settings_menu_->addAction(computer_blue_action_);  // N4
  settings_menu_->addAction(computer_both_action_);
  separator(settings_menu_, "N5");
  // The levels: each a think time; 自定义… opens the think-time box.
  level_menu_ = new LevelMenu(this);
  settings_menu_->addMenu(level_menu_);
  connect(level_menu_, &LevelMenu::levelChosen, this, &TA::set_think_time);
  connect(level_menu_, &LevelMenu::customRequested, this, &TA::ask_think_time);
  level_menu_->show_time(think_time_);
  think_time_action_ = item(settings_menu_, "N6", QT_TR_NOOP("设置电脑思考时间(&L)"));
  connect(think_time_action_, &QAction::triggered, this, &TA::ask_think_time);
  separator(settings_menu_, "N7");
  settings_menu_->addAction(ponder_action_);  // miBackThink
  near_jump_action_ = item(settings_menu_, "miNearJump", QT_TR_NOOP("使用传统的一子跳规则(&O)"));
  near_jump_action_->setCheckable(true);
  connect(near_jump_action_, &QAction::triggered, this, &TA::near_jump_changed);
  separator(settings_menu_, "N12");
  // Edit mode: read at each click, so it needs no handler.
  free_move_action_ = item(settings_menu_, "N13", QT_TR_NOOP("允许随意移动棋子(&E)"));
  free_move_action_->setCheckable(true);
  // The language: 跟随系统, 中文 or English, applied at once.
  separator(settings_menu_, "N22");
  language_menu_ = new LanguageMenu(this);
  settings_menu_->addMenu(language_menu_);
  language_menu_->show_choice(language_choice());
  connect(language_menu_, &LanguageMenu::languageChosen, this, &TA::language_chosen);

  view_menu_ = new QMenu(this);
  set_action_texts(view_menu_->menuAction(), staticMetaObject.className(), QT_TR_NOOP("&V显示"));
  view_menu_->setObjectName("S2");
  view_menu_->addAction(numbers_action_);  // N8
  view_menu_->addAction(rotate_action_);   // N9

  help_menu_ = new QMenu(this);
  set_action_texts(help_menu_->menuAction(), staticMetaObject.className(), QT_TR_NOOP("&H帮助"));
  help_menu_->setObjectName("H1");
  help_action_ = item(help_menu_, "N16", QT_TR_NOOP("帮助(&C)"));
  help_action_->setShortcut(QKeySequence(Qt::Key_F1));
  connect(help_action_, &QAction::triggered, this, &TA::open_help);
  about_action_ = item(help_menu_, "N17", QT_TR_NOOP("关于(&A)"));
  connect(about_action_, &QAction::triggered, this, &TA::show_about);
  // The menus open from buttons, not a menu bar: their keys belong to the window.
  addActions({new_game_item, exit_action_, help_action_});
  // A stored setting is saved when it changes, so that a failed save shows
  // while the window is open.
  for (QAction* a : {numbers_action_, ponder_action_, free_move_action_})
    connect(a, &QAction::triggered, this, &TA::save_settings);
}

void TA::create_toolbars() {
  top_bar_ = new QWidget(this);
  top_bar_->setObjectName("CoolBar1");
  top_bar_->setFixedHeight(COOLBAR_HEIGHT);
  auto* bands = new QHBoxLayout(top_bar_);
  bands->setContentsMargins(0, 0, 0, 0);
  bands->setSpacing(0);

  // Band 1: the menus as flat caption buttons; the window has no menu bar.
  menu_bar_ = new QToolBar(top_bar_);
  menu_bar_->setObjectName("ToolBar3");
  menu_bar_->setMovable(false);
  menu_bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menu_bar_->setContentsMargins(2, 0, 2, 0);
  menu_bar_->setStyleSheet("QToolBar { spacing: 0px; } QToolButton::menu-indicator { image: none; width: 0px; }");
  for (QMenu* menu : {game_menu_, settings_menu_, view_menu_, help_menu_}) {
    auto* button = new QToolButton(menu_bar_);
    button->setObjectName(QStringLiteral("button_") + menu->objectName());
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    menu_bar_->addWidget(button);
  }
  fit_menu_buttons();
  bands->addWidget(menu_bar_);

  // Band 2: the command buttons.
  command_bar_ = new QToolBar(top_bar_);
  command_bar_->setObjectName("ToolBar4");
  command_bar_->setMovable(false);
  command_bar_->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
  command_bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  command_bar_->setContentsMargins(1, 0, 1, 0);
  command_bar_->setStyleSheet("QToolBar { spacing: 0px; } QToolBar::separator { width: 8px; }");
  auto button = [this](QAction* a, const char* name) {
    command_bar_->addAction(a);
    if (QWidget* w = command_bar_->widgetForAction(a)) {
      w->setObjectName(name);
      w->setFixedSize(TOOL_BUTTON_WIDTH, TOOL_BUTTON_HEIGHT);
    }
  };
  button(new_game_action_, "sbNewGame");
  button(new_team_game_action_, "sbNewGame22");
  button(computer_red_action_, "tbPlayRed");
  button(computer_blue_action_, "tbPlayBlue");
  button(ponder_action_, "sbBackThink");
  command_bar_->addSeparator();
  button(rotate_action_, "ToolButton15");
  button(numbers_action_, "ToolButton16");
  command_bar_->addSeparator();
  button(undo_action_, "tbUndo");
  button(redo_action_, "tbRedo");
  button(pass_action_, "ToolButton17");
  button(stop_action_, "ToolButton18");
  bands->addWidget(command_bar_, 1);
}

void TA::create_status_bar() {
  status_bar_ = new StatusBar(this);
  status_bar_->setObjectName("sb");
  status_bar_->setFixedHeight(STATUSBAR_HEIGHT);
  status_bar_->addPanel(40, Qt::AlignHCenter, false, tr(SPEED_LABEL));
  status_bar_->addPanel(100, Qt::AlignLeft, true);
  status_bar_->addPanel(40, Qt::AlignHCenter, false, tr(TURN_LABEL));
  status_bar_->addPanel(TURN_PANEL_WIDTH, Qt::AlignLeft, true);
  status_bar_->addPanel(40, Qt::AlignHCenter, false, tr(BEST_LABEL));
  status_bar_->addPanel(200, Qt::AlignLeft, true);
  fit_turn_panel();
  connect(status_bar_, &StatusBar::mouseDown, this, &TA::drag_window);
}

// --- Turns ----------------------------------------------------------------------

bool TA::computer_plays(int player) const {
  if (computer_side_ == COMPUTER_BOTH) return true;
  if (computer_side_ == COMPUTER_NONE) return false;
  if (game_.mode() == MODE_1V1) return player == computer_side_;
  return 3 - team_of(player) == computer_side_;
}

// While an earlier position of the game is shown (there are moves to redo),
// the computer waits: it plays on once the game is back at its last move or a
// person moves from the shown position, which drops the moves after it.
bool TA::computer_to_move() const {
  return !game_.over() && !game_.can_redo() && computer_plays(game_.side_to_move());
}

bool TA::human_to_move() const {
  if (game_.over() || computer_side_ == COMPUTER_NONE || computer_side_ == COMPUTER_BOTH) return false;
  return !computer_plays(game_.side_to_move());
}

int TA::ponder_state_after(int score) { return std::abs(score) < DECISIVE_SCORE ? 1 : 2; }

bool TA::may_ponder() const {
  return human_to_move() && !game_.can_redo() && ponder_action_->isChecked() && ponder_state_ == 1;
}

void TA::start_next_turn() {
  drop_hint();
  if (game_.over()) {
    // Nothing is searched once the game has a result: a pondering search
    // stops, and no computer's move can be running (the board and the
    // game-changing commands are closed while it is).
    stop_search();
    const QString result = result_message(game_.result());
    board_->set_message(result);
    status_bar_->setPanelText(TURN_PANEL, game_over_text());
    status_bar_->setPanelText(BEST_PANEL, result);
    result_shown_ = true;
    update_commands();
    return;
  }
  board_->set_message({});
  if (result_shown_) {  // Undo or edit mode reopened the game
    status_bar_->setPanelText(BEST_PANEL, {});
    result_shown_ = false;
  }

  if (computer_to_move()) {
    if (search_->pondering()) stop_search();
    if (!search_->running()) start_computer_search();  // never a second search
  } else {
    if (thinking_) stop_search();  // a side change handed the move to a person
    if (may_ponder()) {
      if (!search_->running()) start_pondering();
    } else if (search_->pondering()) {
      stop_search();
    }
  }
  if (!thinking_) status_bar_->setPanelText(TURN_PANEL, to_move_text(game_.side_to_move()));
  update_commands();
}

void TA::after_game_change(bool repaint) {
  // A pondering search worked on the position before the change.
  if (search_->pondering()) stop_search();
  // The last move shown is the latest one on the board that moved a piece.
  LastMove last;
  for (int k = game_.ply() - 1; k >= 0; --k) {
    const GameMove& m = game_.moves()[static_cast<size_t>(k)];
    if (m.kind == MoveKind::Pass) continue;
    last = {m.from, m.path};
    break;
  }
  board_->set_last_move(std::move(last));
  if (repaint || game_.over()) board_->refresh();
  start_next_turn();
}

bool TA::load_engine_position() {
  EngineGame g{game_.mode(), game_.near_jump(), game_.board(), game_.side_to_move(), {}};
  // The positions of the game so far, the current one included, so that the
  // engine avoids repeating them when it is not behind.
  g.history.reserve(static_cast<size_t>(game_.ply()) + 1);
  for (int k = 0; k <= game_.ply(); ++k)
    g.history.push_back(Engine::position_key(game_.board_at(k), game_.side_at(k), game_.mode()));
  // A board the engine cannot hold (set up in edit mode) gets no search.
  return engine_->set_game(g);
}

void TA::start_computer_search() {
  if (!load_engine_position()) return;
  set_thinking(true);
  board_->set_hint({});
  search_->start(game_.side_to_move(), think_time_, false);
}

void TA::start_pondering() {
  if (!load_engine_position()) return;
  board_->set_hint({});
  search_->start(game_.side_to_move(), 0, true);
}

void TA::stop_search() {
  const std::optional<SearchOutcome> outcome = search_->stop_and_wait();
  if (!outcome) return;
  if (outcome->pondering && std::abs(outcome->score) >= DECISIVE_SCORE) ponder_state_ = 2;
  if (thinking_) set_thinking(false);
  if (board_->hint().from != 0) {
    board_->set_hint({});
    board_->refresh();
  }
}

void TA::search_finished(const SearchOutcome& outcome) {
  if (hint_finished(outcome)) return;
  board_->set_hint({});  // the engine holds no hint outside a search
  if (outcome.pondering) {
    // A pondering search that ended by itself starts again at the next
    // change of the game.
    if (std::abs(outcome.score) >= DECISIVE_SCORE) ponder_state_ = 2;
    board_->refresh();
    return;
  }
  set_thinking(false);
  // The move must still fit the board as it is now; a move that does not,
  // or no move at all, passes the turn.
  const Move best = outcome.best;
  if (best.from == 0 || game_.play(best.from, best.to) != Refusal::None) game_.pass();
  board_->animate_move(game_.ply());
  ponder_state_ = ponder_state_after(outcome.score);
  board_->set_selected(0);
  after_game_change(true);
}

void TA::set_thinking(bool on) {
  thinking_ = on;
  board_->setCursor(on ? Qt::WaitCursor : Qt::PointingHandCursor);
  update_commands();
}

void TA::update_commands() {
  const bool both = computer_side_ == COMPUTER_BOTH;
  new_game_action_->setEnabled(!thinking_);
  new_team_game_action_->setEnabled(!thinking_);
  pass_action_->setEnabled(!thinking_ && !game_.over());
  stop_action_->setEnabled(thinking_);
  // While the computer plays both sides, choosing a side hands the board back.
  for (QAction* a : {computer_red_action_, computer_blue_action_, computer_both_action_})
    a->setEnabled(!thinking_ || both);
  near_jump_action_->setEnabled(!thinking_);
  // Undo also takes back a move the computer is thinking about.
  undo_action_->setEnabled(undo_target() >= 0 && !(thinking_ && both));
  redo_action_->setEnabled(!thinking_ && redo_target() >= 0);
  update_record_commands();
}

void TA::show_progress(int panel, const QString& text) {
  // While the engine ponders, the turn panel keeps saying whose turn it is.
  if (panel == TURN_PANEL && search_->pondering()) return;
  status_bar_->setPanelText(panel, text);
}

int TA::undo_target() const {
  if (!game_.can_undo()) return -1;
  const int ply = game_.ply();
  if (computer_side_ == COMPUTER_NONE || computer_side_ == COMPUTER_BOTH) return ply - 1;
  for (int k = ply - 1; k >= 0; --k)
    if (!computer_plays(game_.side_at(k))) return k;
  return -1;  // only computer moves to take back: it would play them again
}

int TA::redo_target() const {
  if (!game_.can_redo()) return -1;
  const int ply = game_.ply(), end = static_cast<int>(game_.moves().size());
  if (computer_side_ == COMPUTER_NONE || computer_side_ == COMPUTER_BOTH) return ply + 1;
  for (int k = ply + 1; k < end; ++k)
    if (!computer_plays(game_.side_at(k)) || game_.result_at(k) != Result::None) return k;
  return end;
}

void TA::set_up_evaluation() {
  // No search may run while the engine's tables change.
  stop_search();
  engine_->new_game(game_.mode(), game_.near_jump());
}

// --- Command handlers ---------------------------------------------------------------

void TA::new_game(int mode) {
  stop_search();
  game_.set_near_jump(near_jump_action_->isChecked());
  game_.new_game(mode);
  computer_red_action_->setChecked(true);  // the group unchecks the others
  computer_side_ = COMPUTER_RED;
  ponder_state_ = 0;
  set_up_evaluation();
  board_->set_selected(0);
  board_->set_last_move({});
  board_->set_hint({});
  for (int panel : {SPEED_PANEL, TURN_PANEL, BEST_PANEL}) status_bar_->setPanelText(panel, {});
  result_shown_ = false;
  board_->refresh();
  start_next_turn();
}

void TA::choose_computer_side() {
  computer_side_ = computer_red_action_->isChecked()    ? COMPUTER_RED
                   : computer_blue_action_->isChecked() ? COMPUTER_BLUE
                   : computer_both_action_->isChecked() ? COMPUTER_BOTH
                                                        : COMPUTER_NONE;
  start_next_turn();
}

void TA::stop_thinking() {
  if (computer_side_ != COMPUTER_BOTH) {
    search_->stop();  // the computer plays the best move found so far
    return;
  }
  // Playing both sides: stop hands the board back to people, as it stands.
  computer_both_action_->setChecked(false);
  computer_side_ = COMPUTER_NONE;
  stop_search();
  start_next_turn();
}

void TA::undo() {
  const int target = undo_target();
  if (target < 0 || (thinking_ && computer_side_ == COMPUTER_BOTH)) return;
  stop_search();  // the computer's move in the making is dropped
  game_.go_to_ply(target);
  board_->set_selected(0);
  after_game_change(true);
}

void TA::redo() {
  const int target = redo_target();
  if (target < 0 || thinking_) return;
  game_.go_to_ply(target);
  board_->set_selected(0);
  board_->animate_move(game_.ply());
  after_game_change(true);
}

void TA::pass() {
  if (thinking_ || game_.pass() != Refusal::None) return;
  // The selection stays, and the picture too until the next repaint.
  after_game_change(false);
}

void TA::rotate_board() {
  board_->rotate();
  board_->refresh();
}

void TA::show_numbers_changed() {
  board_->set_show_numbers(numbers_action_->isChecked());
  board_->refresh();
}

void TA::pondering_changed() {
  board_->refresh();
  start_next_turn();
}

void TA::near_jump_changed() {
  if (thinking_) return;
  // The history starts afresh: earlier moves may not be legal under the new rule.
  stop_search();
  game_.set_near_jump(near_jump_action_->isChecked());
  set_up_evaluation();
  start_next_turn();
}

void TA::ask_think_time() {
  ThinkTimeBox box(think_time_, this);  // refuses what is not 1..3600000 ms
  if (box.exec() == QDialog::Accepted) set_think_time(box.value());
}

void TA::set_think_time(uint32_t ms) {
  think_time_ = ms;
  level_menu_->show_time(ms);
  save_settings();
}

// The help file in a window of the program's own.
void TA::open_help() {
  if (!help_window_) help_window_ = new HelpWindow(this);
  show_help(*help_window_, help_file_path(program_folder_), this);
}

void TA::show_about() { about_box_->exec(); }

// One click picks up a piece of the side to move (in edit mode any piece);
// a click on one of its destinations moves it through the game model, which
// refuses what the rules do not allow.
void TA::cell_clicked(int cell) {
  if (thinking_) return;
  const bool edit_mode = free_move_action_->isChecked();
  if (game_.over() && !edit_mode) return;
  const int v = game_.board()[cell];
  if ((v != 0 && edit_mode) || v == game_.side_to_move()) {
    board_->set_selected(cell);
    board_->refresh();
    return;
  }
  const int from = board_->selected();
  if (from < 1 || from > NUM_CELLS) return;
  // In edit mode a move the rules allow is played as one, so the record
  // stays clean; anything else becomes a free move.
  const Refusal r = edit_mode && game_.check(from, cell) != Refusal::None ? game_.free_move(from, cell)
                                                                          : game_.play(from, cell);
  if (r != Refusal::None) return;
  board_->set_selected(0);
  board_->animate_move(game_.ply());
  after_game_change(true);
}

// The window manager moves the window with the mouse until the button is
// released; platforms without that do nothing.
void TA::drag_window() {
  if (QWindow* w = windowHandle()) w->startSystemMove();
}

// --- Window events and settings ---------------------------------------------------------

void TA::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_once_) return;
  shown_once_ = true;
  load_settings();
  setWindowTitle(tr(WINDOW_TITLE));
}

void TA::closeEvent(QCloseEvent* event) {
  stop_search();
  save_settings();
  event->accept();
}

void TA::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate_ui();
  QWidget::changeEvent(event);
}

// --- Language -------------------------------------------------------------------------

void TA::language_chosen(LanguageChoice choice) {
  store_language(config_folder_, choice);
  set_language(choice);  // every window gets a LanguageChange event
  language_menu_->show_choice(choice);
}

void TA::retranslate_ui() {
  retranslate_actions(this);
  fit_menu_buttons();
  fit_turn_panel();
  status_bar_->setPanelText(SPEED_PANEL - 1, tr(SPEED_LABEL));
  status_bar_->setPanelText(TURN_PANEL - 1, tr(TURN_LABEL));
  status_bar_->setPanelText(BEST_PANEL - 1, tr(BEST_LABEL));
  if (shown_once_) setWindowTitle(tr(WINDOW_TITLE));
  // The turn and the result as start_next_turn shows them; a panel that
  // shows a search's progress keeps it.
  if (game_.over()) {
    const QString result = result_message(game_.result());
    board_->set_message(result);
    status_bar_->setPanelText(TURN_PANEL, game_over_text());
    status_bar_->setPanelText(BEST_PANEL, result);
  } else if (!thinking_ && !hint_searching()) {
    status_bar_->setPanelText(TURN_PANEL, to_move_text(game_.side_to_move()));
  }
  language_menu_->show_choice(language_choice());
}

void TA::fit_menu_buttons() {
  int width = 0;
  for (QMenu* menu : {game_menu_, settings_menu_, view_menu_, help_menu_}) {
    auto* button = menu_bar_->findChild<QToolButton*>(QStringLiteral("button_") + menu->objectName());
    button->setText(menu->title());
    const int needed = button->fontMetrics().horizontalAdvance(shown_caption(button->text())) + 8;
    button->setFixedSize(std::max(MENU_BUTTON_WIDTH, needed), MENU_BUTTON_HEIGHT);
    width += button->width();
  }
  // Just wide enough for its buttons, so that the command band has room.
  menu_bar_->setFixedWidth(width + 4);
}

void TA::fit_turn_panel() {
  const QFontMetrics metrics = status_bar_->fontMetrics();
  int needed = metrics.horizontalAdvance(game_over_text());
  for (int player = 1; player <= 4; ++player)
    needed = std::max(needed, metrics.horizontalAdvance(to_move_text(player)));
  // The bevel and the margins take 6 of the pixels, 2 are to spare.
  status_bar_->setPanelWidth(TURN_PANEL, std::max(TURN_PANEL_WIDTH, needed + 8));
}

// MORV.INI lives where app_paths says: beside the program in a build tree
// that can be written, else (and always when installed) in the
// configuration folder.
QString TA::settings_home() const { return settings_folder_for(program_place(program_folder_), config_folder_); }

void TA::load_settings() {
  Settings s{think_time_, numbers_action_->isChecked(), ponder_action_->isChecked(), free_move_action_->isChecked()};
  std::string path = settings_read_path(settings_home().toStdString(), config_folder_.toStdString());
  // A program folder that cannot be written may still hold a copy to read.
  if (!QFileInfo(QString::fromStdString(path)).isFile() && !runs_installed(program_place(program_folder_)))
    path = (program_folder_ + "MORV.INI").toStdString();
  if (!load_settings_file(path, s)) return;
  // Setting the marks runs no command handlers (those follow `triggered`);
  // the picture and the turn follow them here.
  think_time_ = s.think_time;
  level_menu_->show_time(think_time_);
  numbers_action_->setChecked(s.show_board_number);
  ponder_action_->setChecked(s.opp_time_think);
  free_move_action_->setChecked(s.edit_mode);
  board_->set_show_numbers(s.show_board_number);
  board_->refresh();
  start_next_turn();
}

void TA::save_settings() {
  const Settings s{think_time_, numbers_action_->isChecked(), ponder_action_->isChecked(),
                   free_move_action_->isChecked()};
  const SaveOutcome outcome = qingshi::save_settings(settings_home().toStdString(), config_folder_.toStdString(), s);
  // Where the settings went instead, or that they were lost: in the best-line
  // panel, the widest, until the next search writes there; the whole text
  // stays in the status bar's tooltip until a save goes as usual.
  QString message = QString::fromStdString(outcome.message);
  for (const char* start : SAVE_MESSAGE_STARTS)
    if (message.startsWith(QString::fromUtf8(start)))
      message = tr(start) + message.mid(QString::fromUtf8(start).size());
  if (!message.isEmpty()) status_bar_->setPanelText(BEST_PANEL, message);
  status_bar_->setToolTip(message);
}

}  // namespace qingshi::ui
