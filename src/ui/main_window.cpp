/*
 * Builds the game's main window and turns user commands into calls on one GameController that owns
 * the game. Actions come first, then menus opened from flat buttons in a custom top bar, a command
 * toolbar, the board beside a move list and score graph, and a six-panel status bar. The
 * controller's signals drive the panel texts and which actions are enabled. Three kinds of state
 * persist: view.ini for view options, MORV.INI through the settings library for play options, and
 * a resume file written on close, quit or session save and read once on the first show. A
 * LanguageChange retranslates every action, label and width in place.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "ui/about_box.h"
#include "ui/analysis_view.h"
#include "ui/app_paths.h"
#include "ui/artwork.h"
#include "ui/board_widget.h"
#include "ui/feedback.h"
#include "ui/game_texts.h"
#include "ui/help_window.h"
#include "ui/move_list_panel.h"
#include "ui/new_game_dialog.h"
#include "ui/record_commands.h"
#include "ui/resume_store.h"
#include "ui/settings_file.h"
#include "ui/status_bar.h"
#include "ui/think_time.h"
#include "util/text.h"

namespace qingshi::ui {

namespace {

// Least sizes in pixels. fit_menu_buttons widens a menu button past MENU_BUTTON_WIDTH when its
// caption needs more room; the command buttons keep the tool size.
constexpr int MENU_BUTTON_WIDTH = 43, MENU_BUTTON_HEIGHT = 20;
constexpr int TOOL_BUTTON_WIDTH = 25, TOOL_BUTTON_HEIGHT = 24;
// Least width of the turn panel; fit_turn_panel widens it when a turn text needs more.
constexpr int TURN_PANEL_WIDTH = 88;
constexpr int QUOTE_CHARS = 40;  // characters of a pasted text quoted in a message
// Without the dot: the save dialog adds it as the default suffix, and proposed_record_name adds
// "." itself.
const char* const RECORD_SUFFIX = "qsg";

// Texts set again at a language change.
const char* const WINDOW_TITLE = QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "青石跳棋");
// QT_TRANSLATE_NOOP only marks these texts for the translation tools and leaves the Chinese source
// in place. tr() translates them at each use, under the context "qingshi::ui::MainWindow".
const char* const SPEED_LABEL = QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "时.速");
const char* const TURN_LABEL = QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "当前");
const char* const BEST_LABEL = QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "最佳");
// Qt file-dialog filters: a caption followed by its pattern in parentheses.
const char* const RECORD_FILTER = QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "青石跳棋棋局 (*.qsg)");
const char* const ALL_FILES_FILTER = QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "所有文件 (*)");
// The settings library writes its messages in Chinese; the window translates
// their fixed start.
const char* const SAVE_MESSAGE_STARTS[] = {QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "设置已改存到 "),
                                           QT_TRANSLATE_NOOP("qingshi::ui::MainWindow", "设置无法保存: ")};

// A caption as a button shows it: without its accelerator mark.
QString shown_caption(QString text) {
  // Every '&' goes, so "&G游戏" becomes "G游戏", and the caption is measured as the button draws it.
  return text.remove(QLatin1Char('&'));
}

// What the user gave, quoted on one line and cut short when long.
QString brief_quote(const QString& text) {
  // Example: with QUOTE_CHARS at 40, a 55-character text shows its first 40 characters quoted,
  // followed by "..."; a text of 40 characters or fewer is quoted whole.
  const bool long_text = text.size() > QUOTE_CHARS;
  const QString shown = long_text ? text.left(QUOTE_CHARS) : text;
  return QString::fromStdString(quoted_input(shown.toStdString())) + (long_text ? "..." : "");
}

// Paths reach the record and resume code in the file system's byte encoding, as QFile::encodeName
// gives it.
std::string file_name_bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The command's own key first, then the platform's standard keys for it;
// a key given twice would make the shortcut ambiguous.
QList<QKeySequence> keys_with_standard(QKeySequence own, QKeySequence::StandardKey standard) {
  // Example: Ctrl+Z with Undo, whose platform list may already hold Ctrl+Z, keeps a single Ctrl+Z
  // and adds only the other keys.
  QList<QKeySequence> keys{own};
  for (const QKeySequence& k : QKeySequence::keyBindings(standard))
    if (!keys.contains(k)) keys.append(k);
  return keys;
}

}  // namespace

// Always the CJK face list, whatever language is chosen.
QFont song_font(int pixel_size) {
  QFont f;
  f.setFamilies({"SimSun", "宋体", "AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB",
                 "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Droid Sans Fallback"});
  f.setPixelSize(pixel_size);
  f.setStyleHint(QFont::Serif);
  return f;
}

// Seats are filled only for the players in turn_order(mode), each given think_ms. A seat goes to
// the computer when side is COMPUTER_BOTH, or when side equals the seat's colour. In 2v2, 3 -
// team_of(p) maps team 1 to 2 and team 2 to 1, and that number is what is compared with side.
Seating seating_for(ComputerSide side, int mode, uint32_t think_ms) {
  Seating s;
  s.mode = mode;
  for (int p : turn_order(mode)) {
    Seat& seat = s.seats[static_cast<size_t>(p)];
    seat.think_ms = think_ms;
    // In 2v2 the computer on Red plays team 2, on Blue team 1.
    const int colour = mode == MODE_2V2 ? 3 - team_of(p) : p;
    seat.computer = side == COMPUTER_BOTH || (side != COMPUTER_NONE && colour == side);
  }
  return s;
}

// The reverse of seating_for. It tries Red, Blue and Both in turn and returns the first whose
// computer seats match seating exactly, comparing only the mode's players; think time and skill
// play no part. A seating that matches no shortcut reads as COMPUTER_NONE.
ComputerSide computer_side_of(const Seating& seating) {
  for (ComputerSide side : {COMPUTER_RED, COMPUTER_BLUE, COMPUTER_BOTH}) {
    const Seating shortcut = seating_for(side, seating.mode, 0);
    bool same = true;
    for (int p : turn_order(seating.mode)) same = same && shortcut.computer(p) == seating.computer(p);
    if (same) return side;
  }
  return COMPUTER_NONE;
}

// Order matters: the actions exist before the menus and bars that show them, and the board, move
// list and status bar exist before connect_controller and AnalysisView, which take them by
// reference. An empty program folder becomes the executable's folder with a trailing '/'.
MainWindow::MainWindow(QWidget* parent, const QString& program_folder, const QString& config_folder)
    : QWidget(parent, Qt::Window), controller_(new GameController(this)) {
  setObjectName("mainWindow");
  program_folder_ = program_folder.isEmpty() ? QCoreApplication::applicationDirPath() + "/" : program_folder;
  config_folder_ = config_folder.isEmpty() ? user_config_folder() : config_folder;
  // An ordinary desktop window: it may be minimised, maximised and resized.
  setWindowIcon(QIcon::fromTheme(APP_ID, program_icon()));
  // Setting the window's own 12 px font lets set_language give it a new face later at the same
  // size.
  setFont(interface_font(12));

  create_actions();
  create_menus();
  create_toolbars();
  create_central_widgets();
  create_status_bar();
  connect_controller();
  analysis_ = new AnalysisView(*controller_, *board_, *move_list_, *status_bar_, this);
  analysis_->use_actions(analyse_action_, coach_action_);
  feedback_ = new Feedback(
      *controller_, board_, program_folder_, config_folder_, [this] { return board_->animation_enabled(); },
      this);
  // The statistics entry goes just above Exit, with a separator between them; the sound toggle
  // ends the settings menu.
  game_menu_->insertAction(exit_action_, feedback_->statistics_action());
  game_menu_->insertSeparator(exit_action_);
  settings_menu_->addAction(feedback_->sound_action());

  auto* board_row = new QHBoxLayout;
  board_row->setContentsMargins(0, 0, 0, 0);
  board_row->setSpacing(0);
  board_row->addWidget(board_);
  board_row->addWidget(analysis_->side_panel());  // the move list over the score graph
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top_bar_);
  layout->addLayout(board_row);
  layout->addWidget(status_bar_);
  // Least and starting heights add the top bar's and status bar's fixed heights to the board's.
  setMinimumSize(BOARD_MIN_WIDTH, COOLBAR_HEIGHT + BOARD_MIN_HEIGHT + STATUSBAR_HEIGHT);
  resize(BOARD_WIDTH, COOLBAR_HEIGHT + BOARD_HEIGHT + STATUSBAR_HEIGHT);
  // Centred on the screen's available area when the widget already knows its screen.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

  // The view settings; MORV.INI follows when the window first shows.
  const QSettings view(config_folder_ + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  // Defaults when view.ini lacks a key: animation on, move list off, coach off.
  animation_action_->setChecked(view.value("Animation", true).toBool());
  board_->set_animation_enabled(animation_action_->isChecked());
  if (view.value("MoveList", false).toBool()) {
    move_list_action_->setChecked(true);
    // show_move_list widens the window by the list's width and writes view.ini again.
    show_move_list(true);
  }
  coach_action_->setChecked(view.value("Coach", false).toBool());
  // The last new-game choice seats the first game; a resumed game replaces it on the first show.
  const Seating first = load_new_game_choice(config_folder_);
  controller_->new_game(first);
  board_->set_rotation(rotation_for_bottom(first.first_person()));

  // The game in progress is kept when the program quits, whichever way.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { save_resume(); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      // The controller is shut down before saving, as in closeEvent.
      controller_->shut_down();
      save_resume();
    });
  }
}

MainWindow::~MainWindow() {
  // Called here as well as at close and at quit, so a window destroyed without closing still stops
  // the controller.
  controller_->shut_down();
}

// --- Construction -------------------------------------------------------------

QAction* MainWindow::make_action(const char* name, const char* caption, const char* hint, int icon,
                                 bool checkable) {
  // Parented to the window and registered under the class name as context, the same context that
  // QT_TR_NOOP marks, so retranslate_actions can relabel it. An icon of -1 means no icon; a null
  // hint means no tooltip or status tip.
  auto* a = new QAction(this);
  a->setObjectName(name);
  set_action_texts(a, staticMetaObject.className(), caption, hint);
  if (icon >= 0) a->setIcon(tool_icon_set(icon));  // painted per size: sharp at any scale
  a->setCheckable(checkable);
  a->setIconVisibleInMenu(true);
  return a;
}

// A second entry with its own caption. It triggers command when chosen and mirrors command's
// enabled and visible state through QAction::changed; the checked state is not mirrored.
QAction* MainWindow::bound_item(const char* name, const char* caption, QAction* command) {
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

void MainWindow::create_actions() {
  GameController* game = controller_;
  new_game_action_ = make_action("newGameAction", QT_TR_NOOP("新游戏(&N)…"),
                                 QT_TR_NOOP("选择模式和座位，开始新游戏"), -1, false);
  new_game_action_->setShortcuts(keys_with_standard(Qt::Key_F2, QKeySequence::New));
  new_1v1_action_ =
      make_action("newGame1v1Action", QT_TR_NOOP("新游戏 (1v1)"), QT_TR_NOOP("重新开始游戏"), 0, false);
  new_2v2_action_ =
      make_action("newGame2v2Action", QT_TR_NOOP("新游戏 (2v2)"), QT_TR_NOOP("重新开始2v2游戏"), 1, false);
  computer_red_action_ =
      make_action("computerRedAction", QT_TR_NOOP("电脑接管红方"), QT_TR_NOOP("计算机执红方"), 2, true);
  computer_blue_action_ =
      make_action("computerBlueAction", QT_TR_NOOP("电脑接管蓝方"), QT_TR_NOOP("计算机执蓝方"), 3, true);
  computer_both_action_ =
      make_action("computerBothAction", QT_TR_NOOP("电脑对弈"), QT_TR_NOOP("电脑执双方对弈"), -1, true);
  stop_action_ =
      make_action("stopAction", QT_TR_NOOP("停止思考立即出招"), QT_TR_NOOP("电脑停止思考立即出招"), 8, false);
  stop_computers_action_ = make_action("stopComputersAction", QT_TR_NOOP("停止电脑"),
                                       QT_TR_NOOP("电脑让出所有座位，由玩家走棋"), -1, false);
  first_ply_action_ = make_action("firstPlyAction", QT_TR_NOOP("回到开局"), nullptr, -1, false);
  previous_ply_action_ = make_action("previousPlyAction", QT_TR_NOOP("后退一手"), nullptr, -1, false);
  next_ply_action_ = make_action("nextPlyAction", QT_TR_NOOP("前进一手"), nullptr, -1, false);
  last_ply_action_ = make_action("lastPlyAction", QT_TR_NOOP("到最后一手"), nullptr, -1, false);
  numbers_action_ =
      make_action("numbersAction", QT_TR_NOOP("显示棋盘坐标"), QT_TR_NOOP("显示棋盘坐标位置"), 6, true);
  pass_action_ = make_action("passAction", QT_TR_NOOP("当前方Pass"), QT_TR_NOOP("当前方Pass一手"), 7, false);
  rotate_action_ =
      make_action("rotateAction", QT_TR_NOOP("棋盘逆时针旋转"), QT_TR_NOOP("棋盘逆时针旋转60度"), 5, false);
  ponder_action_ = make_action("ponderAction", QT_TR_NOOP("电脑利用对手时间思考(&B)"),
                               QT_TR_NOOP("启用对手时间思考功能"), 4, true);
  undo_action_ =
      make_action("undoAction", QT_TR_NOOP("悔棋"), QT_TR_NOOP("悔棋：收回上一步"), UNDO_ICON, false);
  undo_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_Z, QKeySequence::Undo));
  redo_action_ =
      make_action("redoAction", QT_TR_NOOP("还原"), QT_TR_NOOP("还原：重走收回的一步"), REDO_ICON, false);
  redo_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_Y, QKeySequence::Redo));
  // The Game menu shows this item with its longer caption, while the toolbar keeps pass_action_.
  pass_item_ = bound_item("passItem", QT_TR_NOOP("当前方Pass一手"), pass_action_);
  think_time_action_ = make_action("thinkTimeAction", QT_TR_NOOP("设置电脑思考时间(&L)"), nullptr, -1, false);
  near_jump_action_ =
      make_action("nearJumpAction", QT_TR_NOOP("使用传统的一子跳规则(&O)"), nullptr, -1, true);
  // Edit mode: any piece may go anywhere.
  edit_mode_action_ = make_action("editModeAction", QT_TR_NOOP("允许随意移动棋子(&E)"), nullptr, -1, true);
  exit_action_ = make_action("exitAction", QT_TR_NOOP("退出(&X)"), nullptr, -1, false);
  exit_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_Q, QKeySequence::Quit));
  help_action_ = make_action("helpAction", QT_TR_NOOP("帮助(&C)"), nullptr, -1, false);
  help_action_->setShortcuts(keys_with_standard(Qt::Key_F1, QKeySequence::HelpContents));
  about_action_ = make_action("aboutAction", QT_TR_NOOP("关于(&A)"), nullptr, -1, false);
  open_action_ = make_action("openAction", QT_TR_NOOP("打开棋局"), QT_TR_NOOP("打开保存的棋局"), -1, false);
  open_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_O, QKeySequence::Open));
  save_action_ = make_action("saveAction", QT_TR_NOOP("保存棋局"), QT_TR_NOOP("把棋局保存到文件"), -1, false);
  save_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_S, QKeySequence::Save));
  copy_position_action_ = make_action("copyPositionAction", QT_TR_NOOP("复制局面"),
                                      QT_TR_NOOP("把当前局面复制为文字"), -1, false);
  copy_position_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_C, QKeySequence::Copy));
  paste_position_action_ = make_action("pastePositionAction", QT_TR_NOOP("粘贴局面"),
                                       QT_TR_NOOP("从复制的局面文字开始对局"), -1, false);
  paste_position_action_->setShortcuts(keys_with_standard(Qt::CTRL | Qt::Key_V, QKeySequence::Paste));
  hint_action_ = make_action("hintAction", QT_TR_NOOP("提示"), QT_TR_NOOP("电脑为你提示一步棋"), -1, false);
  hint_action_->setShortcut(QKeySequence(Qt::Key_H));
  move_list_action_ =
      make_action("moveListAction", QT_TR_NOOP("棋谱"), QT_TR_NOOP("在棋盘旁显示棋谱"), -1, true);
  animation_action_ =
      make_action("animationAction", QT_TR_NOOP("走子动画"), QT_TR_NOOP("棋子沿路径逐跳移动"), -1, true);
  analyse_action_ = make_action("analyseAction", QT_TR_NOOP("分析棋局"),
                                QT_TR_NOOP("电脑在后台给每一步打分，标出失误"), -1, false);
  coach_action_ = make_action("coachAction", QT_TR_NOOP("教练模式"),
                              QT_TR_NOOP("电脑检查你的每一步，指出更好的走法"), -1, true);
  // Single keys: the window's own, so a text field that has the focus takes
  // them as typing instead.
  stop_action_->setShortcut(QKeySequence(Qt::Key_Space));
  rotate_action_->setShortcut(QKeySequence(Qt::Key_R));
  numbers_action_->setShortcut(QKeySequence(Qt::Key_N));
  first_ply_action_->setShortcut(QKeySequence(Qt::Key_Home));
  previous_ply_action_->setShortcut(QKeySequence(Qt::Key_Left));
  next_ply_action_->setShortcut(QKeySequence(Qt::Key_Right));
  last_ply_action_->setShortcut(QKeySequence(Qt::Key_End));

  // Checking one computer side unchecks the others; all may be unchecked.
  computer_side_group_ = new QActionGroup(this);
  computer_side_group_->setObjectName("computerSideGroup");
  // ExclusiveOptional: clicking the checked side again unchecks it, and choose_computer_side then
  // reads COMPUTER_NONE.
  computer_side_group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* a : {computer_red_action_, computer_blue_action_, computer_both_action_}) {
    computer_side_group_->addAction(a);
    // Connected to triggered, so only user choices reach choose_computer_side; the setChecked
    // calls in show_seating do not.
    connect(a, &QAction::triggered, this, &MainWindow::choose_computer_side);
  }

  connect(new_game_action_, &QAction::triggered, this, &MainWindow::ask_new_game);
  connect(new_1v1_action_, &QAction::triggered, this, [this] { new_game(MODE_1V1); });
  connect(new_2v2_action_, &QAction::triggered, this, [this] { new_game(MODE_2V2); });
  connect(stop_action_, &QAction::triggered, game, &GameController::move_now);
  connect(stop_computers_action_, &QAction::triggered, game, &GameController::stop_computers);
  // Review: the ply shown steps through the game.
  connect(first_ply_action_, &QAction::triggered, this, [this] { controller_->go_to_ply(0); });
  connect(previous_ply_action_, &QAction::triggered, this,
          [this] { controller_->go_to_ply(controller_->game().ply() - 1); });
  connect(next_ply_action_, &QAction::triggered, this,
          [this] { controller_->go_to_ply(controller_->game().ply() + 1); });
  connect(last_ply_action_, &QAction::triggered, this,
          [this] { controller_->go_to_ply(static_cast<int>(controller_->game().moves().size())); });
  connect(numbers_action_, &QAction::triggered, this, [this](bool on) { board_->set_show_numbers(on); });
  connect(ponder_action_, &QAction::triggered, game, &GameController::set_pondering_enabled);
  connect(pass_action_, &QAction::triggered, this, &MainWindow::ask_pass);
  connect(rotate_action_, &QAction::triggered, this, [this] { board_->rotate(); });
  connect(undo_action_, &QAction::triggered, game, &GameController::undo);
  connect(redo_action_, &QAction::triggered, game, &GameController::redo);
  connect(think_time_action_, &QAction::triggered, this, &MainWindow::ask_think_time);
  // Connections run in the order they were made, so the rule reaches the controller before
  // save_settings writes it.
  connect(near_jump_action_, &QAction::triggered, game, &GameController::set_near_jump);
  connect(near_jump_action_, &QAction::triggered, this, &MainWindow::save_settings);
  connect(edit_mode_action_, &QAction::triggered, this, &MainWindow::set_edit_mode);
  // Closing runs closeEvent, which saves the settings and the game to resume.
  connect(exit_action_, &QAction::triggered, this, &QWidget::close);
  connect(help_action_, &QAction::triggered, this, &MainWindow::open_help);
  connect(about_action_, &QAction::triggered, this, [this] { about_box_->exec(); });
  connect(open_action_, &QAction::triggered, this, &MainWindow::open_game);
  connect(save_action_, &QAction::triggered, this, &MainWindow::save_game);
  connect(copy_position_action_, &QAction::triggered, this, &MainWindow::copy_position);
  connect(paste_position_action_, &QAction::triggered, this, &MainWindow::paste_position);
  connect(hint_action_, &QAction::triggered, game, &GameController::show_hint);
  connect(move_list_action_, &QAction::triggered, this, &MainWindow::show_move_list);
  connect(animation_action_, &QAction::triggered, this, &MainWindow::animation_changed);
  // The analysis shows in the move list and the graph under it.
  connect(analyse_action_, &QAction::triggered, this, [this] {
    // trigger() checks the action and runs show_move_list through triggered, as a click would.
    if (!move_list_action_->isChecked()) move_list_action_->trigger();
  });
  // Coach mode is only remembered here, in view.ini.
  connect(coach_action_, &QAction::triggered, this, &MainWindow::save_view_settings);
  // A stored setting is saved when it changes, so that a failed save shows
  // while the window is open.
  for (QAction* a : {numbers_action_, ponder_action_, edit_mode_action_})
    connect(a, &QAction::triggered, this, &MainWindow::save_settings);
  // The menus open from buttons, not a menu bar: the keys belong to the window.
  addActions({new_game_action_, undo_action_, redo_action_, stop_action_, rotate_action_, numbers_action_,
              exit_action_, help_action_, open_action_, save_action_, copy_position_action_,
              paste_position_action_, hint_action_, first_ply_action_, previous_ply_action_, next_ply_action_,
              last_ply_action_});
}

void MainWindow::create_menus() {
  // Titles are set on each menu's menuAction, so retranslate_actions relabels the menu titles
  // together with the commands.
  auto menu = [this](const char* name, const char* title) {
    auto* m = new QMenu(this);
    m->setObjectName(name);
    set_action_texts(m->menuAction(), staticMetaObject.className(), title);
    return m;
  };

  game_menu_ = menu("gameMenu", QT_TR_NOOP("&G游戏"));
  game_menu_->addActions({new_game_action_, new_1v1_action_, new_2v2_action_});
  game_menu_->addSeparator();
  game_menu_->addActions({open_action_, save_action_});
  game_menu_->addSeparator();
  game_menu_->addActions({copy_position_action_, paste_position_action_});
  game_menu_->addSeparator();
  game_menu_->addActions({undo_action_, redo_action_});
  game_menu_->addSeparator();
  game_menu_->addActions({stop_action_, pass_item_, hint_action_});
  game_menu_->addSeparator();
  game_menu_->addAction(analyse_action_);
  game_menu_->addSeparator();
  game_menu_->addActions({first_ply_action_, previous_ply_action_, next_ply_action_, last_ply_action_});
  game_menu_->addSeparator();
  game_menu_->addAction(exit_action_);

  settings_menu_ = menu("settingsMenu", QT_TR_NOOP("&O设置"));
  settings_menu_->addActions(
      {computer_red_action_, computer_blue_action_, computer_both_action_, stop_computers_action_});
  settings_menu_->addSeparator();
  // The levels: each a think time; 自定义… opens the think-time box.
  level_menu_ = new LevelMenu(this);
  settings_menu_->addMenu(level_menu_);
  connect(level_menu_, &LevelMenu::levelChosen, this, &MainWindow::set_think_time);
  connect(level_menu_, &LevelMenu::customRequested, this, &MainWindow::ask_think_time);
  // Marks the level that matches the controller's current think time and skill; load_settings and
  // set_think_time move the mark later.
  level_menu_->show_time(controller_->think_time(), controller_->skill());
  settings_menu_->addAction(think_time_action_);
  settings_menu_->addSeparator();
  settings_menu_->addActions({ponder_action_, near_jump_action_});
  settings_menu_->addSeparator();
  settings_menu_->addAction(edit_mode_action_);
  settings_menu_->addAction(coach_action_);
  // The language: 跟随系统, 中文 or English, applied at once.
  settings_menu_->addSeparator();
  language_menu_ = new LanguageMenu(this);
  settings_menu_->addMenu(language_menu_);
  // Marks the language already in force before any click.
  language_menu_->show_choice(language_choice());
  connect(language_menu_, &LanguageMenu::languageChosen, this, &MainWindow::language_chosen);

  view_menu_ = menu("viewMenu", QT_TR_NOOP("&V显示"));
  view_menu_->addActions({numbers_action_, rotate_action_});
  view_menu_->addSeparator();
  view_menu_->addActions({move_list_action_, animation_action_});

  help_menu_ = menu("helpMenu", QT_TR_NOOP("&H帮助"));
  help_menu_->addActions({help_action_, about_action_});
}

void MainWindow::create_toolbars() {
  // A plain widget of fixed height holds two toolbars side by side: the menu buttons at a fitted
  // width, and the command bar taking the rest of the room (stretch 1).
  top_bar_ = new QWidget(this);
  top_bar_->setObjectName("topBar");
  top_bar_->setFixedHeight(COOLBAR_HEIGHT);
  auto* bands = new QHBoxLayout(top_bar_);
  bands->setContentsMargins(0, 0, 0, 0);
  bands->setSpacing(0);

  // Band 1: the menus as flat caption buttons; the window has no menu bar.
  menu_bar_ = new QToolBar(top_bar_);
  menu_bar_->setObjectName("menuButtonBar");
  menu_bar_->setMovable(false);
  menu_bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menu_bar_->setContentsMargins(2, 0, 2, 0);
  menu_bar_->setStyleSheet(
      "QToolBar { spacing: 0px; } QToolButton::menu-indicator { image: none; width: 0px; }");
  for (QMenu* menu : {game_menu_, settings_menu_, view_menu_, help_menu_}) {
    auto* button = new QToolButton(menu_bar_);
    // Named after its menu, so fit_menu_buttons can find each button again.
    button->setObjectName(menu->objectName() + "Button");
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    menu_bar_->addWidget(button);
  }
  // Runs after all four buttons exist, since it looks each one up by name.
  fit_menu_buttons();
  bands->addWidget(menu_bar_);

  // Band 2: the command buttons.
  command_bar_ = new QToolBar(top_bar_);
  command_bar_->setObjectName("commandBar");
  command_bar_->setMovable(false);
  command_bar_->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
  command_bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  command_bar_->setContentsMargins(1, 0, 1, 0);
  command_bar_->setStyleSheet("QToolBar { spacing: 0px; } QToolBar::separator { width: 8px; }");
  auto button = [this](QAction* a, const char* name) {
    command_bar_->addAction(a);
    // widgetForAction gives the tool button the bar made for the action; it is named and fixed at
    // the tool size.
    if (QWidget* w = command_bar_->widgetForAction(a)) {
      w->setObjectName(name);
      w->setFixedSize(TOOL_BUTTON_WIDTH, TOOL_BUTTON_HEIGHT);
    }
  };
  button(new_1v1_action_, "newGame1v1Button");
  button(new_2v2_action_, "newGame2v2Button");
  button(computer_red_action_, "computerRedButton");
  button(computer_blue_action_, "computerBlueButton");
  button(ponder_action_, "ponderButton");
  command_bar_->addSeparator();
  button(rotate_action_, "rotateButton");
  button(numbers_action_, "numbersButton");
  command_bar_->addSeparator();
  button(undo_action_, "undoButton");
  button(redo_action_, "redoButton");
  button(pass_action_, "passButton");
  button(stop_action_, "stopButton");
  bands->addWidget(command_bar_, 1);
}

void MainWindow::create_central_widgets() {
  board_ = new BoardWidget(controller_->game(), this);
  board_->setObjectName("board");
  // The board takes whatever room the bars leave; the picture scales with it.
  board_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  board_->setMinimumSize(BOARD_MIN_WIDTH, BOARD_MIN_HEIGHT);
  // The board and the move list both follow the controller's signals themselves.
  board_->follow(*controller_);
  connect(board_, &BoardWidget::cellClicked, this, &MainWindow::cell_clicked);
  connect(board_, &BoardWidget::backgroundPressed, this, [this] {
    // A press on empty board drags the window, but not while the computer is thinking.
    if (!controller_->thinking()) drag_window();
  });

  // The move list beside the board, hidden until asked for.
  move_list_ = new MoveListPanel(this);
  move_list_->setObjectName("moveList");
  move_list_->hide();
  move_list_->follow(*controller_);

  about_box_ = new AboutBox(this);
}

void MainWindow::create_status_bar() {
  status_bar_ = new StatusBar(this);
  status_bar_->setObjectName("statusBar");
  status_bar_->setFixedHeight(STATUSBAR_HEIGHT);
  // Six panels in label and value pairs: speed, turn and best line. The label panels hold fixed
  // text, and retranslate_ui finds each label at its value panel's index minus one.
  status_bar_->addPanel(40, Qt::AlignHCenter, false, tr(SPEED_LABEL));
  status_bar_->addPanel(100, Qt::AlignLeft, true);
  status_bar_->addPanel(40, Qt::AlignHCenter, false, tr(TURN_LABEL));
  status_bar_->addPanel(TURN_PANEL_WIDTH, Qt::AlignLeft, true);
  status_bar_->addPanel(40, Qt::AlignHCenter, false, tr(BEST_LABEL));
  status_bar_->addPanel(200, Qt::AlignLeft, true);
  // Needs the turn panel added above, since it sets that panel's width.
  fit_turn_panel();
  connect(status_bar_, &StatusBar::mouseDown, this, &MainWindow::drag_window);
}

void MainWindow::connect_controller() {
  GameController* game = controller_;
  connect(game, &GameController::gameChanged, this, [this](GameChange change) {
    // Reset clears all three value panels and forgets that the review text is showing; Undone and
    // Jumped clear only the best line.
    if (change == GameChange::Reset)
      for (int panel : {SPEED_PANEL, TURN_PANEL, BEST_PANEL}) status_bar_->setPanelText(panel, {});
    // A best line is the computer's view of a position no longer shown.
    if (change == GameChange::Undone || change == GameChange::Jumped)
      status_bar_->setPanelText(BEST_PANEL, {});
    if (change == GameChange::Reset) review_shown_ = false;
  });
  // The controller names the panel in each report, so search progress goes straight to the status
  // bar.
  connect(game, &GameController::searchInfo, status_bar_, &StatusBar::setPanelText);
  connect(game, &GameController::turnStarted, this, &MainWindow::show_turn);
  connect(game, &GameController::resultChanged, this, &MainWindow::show_result);
  connect(game, &GameController::hintFailed, this,
          [this] { status_bar_->setPanelText(BEST_PANEL, tr("无法提示")); });
  connect(game, &GameController::commandsChanged, this, &MainWindow::update_commands);
  connect(game, &GameController::seatingChanged, this, &MainWindow::show_seating);
}

// --- What the controller reports ---------------------------------------------------

void MainWindow::show_turn(int player) {
  status_bar_->setPanelText(TURN_PANEL, to_move_text(player));
  // The panel's colour mark shows the player's colour beside the text.
  status_bar_->setPanelMark(TURN_PANEL, player_colour(player));
}

void MainWindow::show_result(Result result) {
  // Result::None only clears the best-line panel. A real result replaces the turn text, drops the
  // colour mark and puts the result message where the best line was.
  if (result == Result::None) {
    status_bar_->setPanelText(BEST_PANEL, {});
    return;
  }
  status_bar_->setPanelText(TURN_PANEL, game_over_text());
  status_bar_->setPanelMark(TURN_PANEL, {});
  status_bar_->setPanelText(BEST_PANEL, result_message(result));
}

void MainWindow::update_commands() {
  const GameController& game = *controller_;
  // may_change_game gates every command that replaces the game or changes its rules.
  const bool free = game.may_change_game();
  const bool any_person = game.seating().any_person();
  for (QAction* a : {new_game_action_, new_1v1_action_, new_2v2_action_, near_jump_action_, open_action_,
                     paste_position_action_})
    a->setEnabled(free);
  pass_action_->setEnabled(free && !game.game().over());
  stop_action_->setEnabled(game.may_move_now());
  stop_computers_action_->setEnabled(game.seating().any_computer());
  const Game& g = game.game();
  // Stepping through plies needs may_choose_ply, and each direction also needs room: back while
  // ply > 0, forward while moves remain to redo.
  const bool review = game.may_choose_ply();
  first_ply_action_->setEnabled(review && g.ply() > 0);
  previous_ply_action_->setEnabled(review && g.ply() > 0);
  next_ply_action_->setEnabled(review && g.can_redo());
  last_ply_action_->setEnabled(review && g.can_redo());
  // While computers hold every seat, choosing a side hands the board back.
  for (QAction* a : {computer_red_action_, computer_blue_action_, computer_both_action_})
    a->setEnabled(free || !any_person);
  undo_action_->setEnabled(game.may_undo());
  redo_action_->setEnabled(game.may_redo());
  hint_action_->setEnabled(game.may_hint());
  // The ply counter is refreshed after each change of commands.
  show_review();
}

void MainWindow::show_review() {
  const Game& g = controller_->game();
  // While there are moves to redo, the speed panel shows the position as ply of total, for example
  // 12 of 30. Back at the end, it is cleared once; review_shown_ keeps later calls from wiping a
  // speed that the search wrote there.
  if (g.can_redo()) {
    status_bar_->setPanelText(SPEED_PANEL,
                              tr("第 %1 手 / 共 %2 手").arg(g.ply()).arg(static_cast<int>(g.moves().size())));
    review_shown_ = true;
  } else if (review_shown_) {
    status_bar_->setPanelText(SPEED_PANEL, {});
    review_shown_ = false;
  }
}

void MainWindow::show_seating() {
  // A seating that matches no shortcut unchecks all three sides.
  const ComputerSide side = computer_side_of(controller_->seating());
  computer_red_action_->setChecked(side == COMPUTER_RED);
  computer_blue_action_->setChecked(side == COMPUTER_BLUE);
  computer_both_action_->setChecked(side == COMPUTER_BOTH);
  update_commands();
}

// --- Command handlers ---------------------------------------------------------------

void MainWindow::ask_new_game() {
  // Does nothing while the computer thinks, or when the user declines to replace the game in
  // progress.
  if (controller_->thinking() || !may_replace_game()) return;
  NewGameDialog dialog(load_new_game_choice(config_folder_), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const Seating seating = dialog.seating();
  // Stored before the game starts, so the 1v1 and 2v2 commands and the next start reuse this
  // choice.
  store_new_game_choice(config_folder_, seating);
  controller_->new_game(seating);
  board_->set_rotation(rotation_for_bottom(seating.first_person()));
}

void MainWindow::new_game(int mode) {
  if (controller_->thinking() || !may_replace_game()) return;
  // The stored choice is reused when its mode matches, else the mode's default seating. Every seat
  // then takes the current think time and skill, replacing any stored strength.
  Seating seating = load_new_game_choice(config_folder_);
  if (seating.mode != mode) seating = default_seating(mode);
  // The computer seats play at the 难度 in force, as its menu shows.
  for (Seat& seat : seating.seats) {
    seat.think_ms = controller_->think_time();
    seat.skill = controller_->skill();
  }
  controller_->new_game(seating);
  board_->set_rotation(rotation_for_bottom(seating.first_person()));
}

void MainWindow::choose_computer_side() {
  // Reads the marks after the group has applied the click.
  const ComputerSide side = computer_red_action_->isChecked()    ? COMPUTER_RED
                            : computer_blue_action_->isChecked() ? COMPUTER_BLUE
                            : computer_both_action_->isChecked() ? COMPUTER_BOTH
                                                                 : COMPUTER_NONE;
  // Think time and skill come from the controller, so changing sides resets any strength that
  // differed from seat to seat.
  Seating seating = seating_for(side, controller_->game().mode(), controller_->think_time());
  for (Seat& seat : seating.seats) seat.skill = controller_->skill();
  controller_->set_seating(seating);
}

void MainWindow::ask_think_time() {
  ThinkTimeBox box(controller_->think_time(), this);  // refuses what is not 1..3600000 ms
  // A time entered here always plays at FULL_STRENGTH.
  if (box.exec() == QDialog::Accepted)
    set_think_time(box.value(), FULL_STRENGTH);
  else
    level_menu_->show_time(controller_->think_time(), controller_->skill());  // the mark goes back
}

void MainWindow::set_think_time(uint32_t ms, int skill) {
  // The level menu and the custom box both end here: the controller first, then the mark, then
  // MORV.INI.
  controller_->set_think_time(ms, skill);
  level_menu_->show_time(ms, skill);
  save_settings();
}

void MainWindow::ask_pass() {
  const Game& g = controller_->game();
  if (controller_->thinking() || g.over()) return;
  // Asks only when the side to move still has legal moves, with No as the default; when it has
  // none, the pass goes ahead without a question.
  if (!g.legal_moves().empty()) {
    QMessageBox box(QMessageBox::Question, tr(WINDOW_TITLE),
                    tr("%1还有棋可走。确定放弃这一步吗？").arg(player_name(g.side_to_move())),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("passQuestion");
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) return;
  }
  controller_->pass();
}

void MainWindow::set_edit_mode(bool on) {
  // Leaving edit mode on an unfinished game asks who moves next. Only seated players are offered,
  // in TURN_CYCLE order, with the current side preselected. A cancelled dialog keeps the side to
  // move, and edit mode ends either way.
  if (!on && !controller_->game().over()) {
    // Whose turn it is after the position was set up: the side to move at
    // first; the players of the mode in turn order.
    QStringList names;
    std::vector<int> players;
    for (const int p : TURN_CYCLE)
      if (controller_->seating().plays(p)) {
        names.append(player_name(p));
        players.push_back(p);
      }
    QInputDialog dialog(this);
    dialog.setObjectName("sideToMoveDialog");
    dialog.setWindowTitle(tr(WINDOW_TITLE));
    dialog.setLabelText(tr("摆好了。轮到哪一方走棋？"));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(player_name(controller_->game().side_to_move()));
    if (dialog.exec() == QDialog::Accepted) {
      // names and players are filled together, so the same index picks the player.
      const qsizetype chosen = names.indexOf(dialog.textValue());
      if (chosen >= 0) controller_->set_side_to_move(players[static_cast<size_t>(chosen)]);
    }
  }
  controller_->set_edit_mode(on);
}

bool MainWindow::may_replace_game() {
  // Returns true when there is nothing to lose, on Discard, or when Save succeeds. Cancel, Escape
  // or a cancelled or failed save keep the game.
  if (!controller_->in_progress()) return true;
  QMessageBox box(QMessageBox::Question, tr(WINDOW_TITLE), tr("这局棋还没有下完。要先保存吗？"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("replaceGameQuestion");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return save_game();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

// The help file in a window of the program's own.
void MainWindow::open_help() {
  // Made once and kept; later calls show the same window again.
  if (!help_window_) help_window_ = new HelpWindow(this, program_folder_);
  show_help(*help_window_, help_window_->path_for_language(), this);
}

// A click picks up a piece the controller allows, or moves the piece picked up.
void MainWindow::cell_clicked(int cell) {
  // A cell that the controller lets the player select takes the selection even when a piece is
  // already picked up. Otherwise, with a piece picked up (0 means none), the controller is asked
  // to move it there and decides whether the move is legal.
  if (controller_->may_select(cell))
    board_->set_selected(cell);
  else if (board_->selected() != 0)
    controller_->move(board_->selected(), cell);
}

// The window manager moves the window with the mouse until the button is
// released; platforms without that do nothing.
void MainWindow::drag_window() {
  // windowHandle() is null until the native window exists, and then nothing happens.
  if (QWindow* w = windowHandle()) w->startSystemMove();
}

// --- Records and positions ------------------------------------------------------------

QString MainWindow::record_folder() const {
  // The folder of the last record opened or saved, else Documents when it exists as a folder, else
  // the home folder.
  if (!record_path_.isEmpty()) return QFileInfo(record_path_).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : documents;
}

// Today's date as yyyy-MM-dd, a space, then each seated player joined by " vs ". A person reads as
// 玩家; a computer reads by its level caption, or by its think time when no level matches it.
QString MainWindow::proposed_record_name() const {
  const Seating& seating = controller_->seating();
  auto seat_name = [&seating](int player) {
    const Seat& seat = seating.seats[static_cast<size_t>(player)];
    if (!seat.computer) return tr("玩家");
    const int level = level_of(seat.think_ms, seat.skill);
    // level_of gives a negative value for a time and skill that match no level.
    const QString strength =
        level >= 0 ? QCoreApplication::translate("qingshi::ui::LevelMenu",
                                                 THINK_LEVELS[static_cast<size_t>(level)].caption)
                   : think_time_text(seat.think_ms);
    return tr("电脑 (%1)").arg(strength);
  };
  // The players in turn order, the first mover (Blue) first.
  QStringList names;
  for (const int p : TURN_CYCLE)
    if (seating.plays(p)) names.append(seat_name(p));
  QString name =
      QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + names.join(QStringLiteral(" vs "));
  // Characters some file systems refuse become underscores.
  for (QChar& c : name)
    if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
  return name + "." + RECORD_SUFFIX;
}

bool MainWindow::save_resume() {
  const QString path = config_folder_ + RESUME_FILE;
  // With no game in progress, the resume file is removed, so the next start begins a fresh game.
  if (!controller_->in_progress()) {
    QFile::remove(path);
    return true;
  }
  QDir().mkpath(config_folder_);
  const Game& game = controller_->game();
  const Seating& seating = controller_->seating();
  std::vector<StoredSeat> seats;
  for (int p = 1; p <= MAX_PLAYERS; ++p) {
    // Only seated players are stored, and think time and skill only for computers.
    if (!seating.plays(p)) continue;  // 3p: players 2, 6 and 3
    const Seat& seat = seating.seats[static_cast<size_t>(p)];
    seats.push_back({p, seat.computer, seat.computer ? static_cast<int>(seat.think_ms) : 0,
                     seat.computer ? seat.skill : FULL_SKILL});
  }
  RecordTags tags = tags_for_save(game, seating, QDate::currentDate(),
                                  opened_tags_ ? &*opened_tags_ : nullptr, game.moves() == opened_moves_);
  analysis_->write_notes(tags);
  std::string error;
  if (!save_resume_file(file_name_bytes(path), game, tags, seats, error)) {
    // A failure shows in the best-line panel and returns false; the window still closes.
    status_bar_->setPanelText(BEST_PANEL,
                              tr("棋局无法保存以便下次继续: %1").arg(QString::fromStdString(error)));
    return false;
  }
  return true;
}

bool MainWindow::resume_game() {
  ResumedGame resumed;
  std::string error;
  switch (load_resume_file(file_name_bytes(config_folder_ + RESUME_FILE), resumed, error,
                           near_jump_action_->isChecked())) {
    case ResumeLoad::Missing:
      return false;
    case ResumeLoad::Failed:
      // A damaged file is reported, and the game built at construction stays on the board.
      status_bar_->setPanelText(BEST_PANEL, tr("上次的棋局无法继续(文件已损坏)，已开始新游戏。"));
      return false;
    case ResumeLoad::Loaded:
      break;
  }
  Seating seating = default_seating(resumed.game.mode());
  for (const StoredSeat& stored : resumed.seats) {
    // Seats start from the mode's defaults and take only entries for players this mode seats; a
    // later entry for the same player wins.
    if (stored.player < 1 || stored.player > MAX_PLAYERS || !seating.plays(stored.player)) continue;
    Seat& seat = seating.seats[static_cast<size_t>(stored.player)];
    seat.computer = stored.computer;
    if (stored.computer) {
      seat.think_ms = static_cast<uint32_t>(stored.think_ms);
      seat.skill = stored.skill;
    }
  }
  opened_tags_ = resumed.tags;
  opened_moves_ = resumed.game.moves();
  // setChecked fires no triggered handler, so the resumed rule is shown without writing MORV.INI.
  near_jump_action_->setChecked(resumed.game.near_jump());
  controller_->start_game_from(std::move(resumed.game), &seating);
  analysis_->show_record_notes(resumed.tags);
  board_->set_rotation(rotation_for_bottom(seating.first_person()));
  return true;
}

void MainWindow::show_record_message(const QString& title, const QString& text) {
  // Only one message box is kept; a new message closes the previous one first.
  if (record_message_) record_message_->close();
  record_message_ = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  record_message_->setObjectName("recordMessage");
  record_message_->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, so a bad record given at start-up shows its message over the new game
  // already running.
  record_message_->open();
}

bool MainWindow::save_game() {
  const QString folder = record_folder();
  QFileDialog dialog(this, tr("保存棋局", "dialog title"), folder, tr(RECORD_FILTER));
  dialog.setObjectName("saveGameDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(RECORD_SUFFIX);
  // A new record is proposed as a full path in record_folder(); a record opened or saved before
  // proposes its own file name, and record_folder() already gives its folder.
  dialog.selectFile(record_path_.isEmpty() ? QDir(folder).filePath(proposed_record_name())
                                           : QFileInfo(record_path_).fileName());
  // Cancelling returns false, which may_replace_game treats like Cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return save_game_file(dialog.selectedFiles().front());
}

void MainWindow::open_game() {
  if (controller_->thinking() || !may_replace_game()) return;
  QFileDialog dialog(this, tr("打开棋局", "dialog title"), record_folder(),
                     tr(RECORD_FILTER) + ";;" + tr(ALL_FILES_FILTER));
  dialog.setObjectName("openGameDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  open_game_file(dialog.selectedFiles().front());
}

bool MainWindow::save_game_file(const QString& path) {
  const Game& game = controller_->game();
  RecordTags tags = tags_for_save(game, controller_->seating(), QDate::currentDate(),
                                  opened_tags_ ? &*opened_tags_ : nullptr, game.moves() == opened_moves_);
  analysis_->write_notes(tags);
  std::string error;
  // record_path_ changes only on success, so a failed save keeps the earlier folder and name.
  if (!save_record_file(file_name_bytes(path), game, tags, error)) {
    show_record_message(tr("保存棋局", "dialog title"),
                        tr("无法保存棋局。\n%1").arg(QString::fromStdString(error)));
    return false;
  }
  record_path_ = path;
  return true;
}

bool MainWindow::open_game_file(const QString& path) {
  // Read into a game of its own: a bad file changes nothing on screen.
  Game game;
  RecordTags tags;
  RecordError error;
  if (!load_record_file(file_name_bytes(path), game, tags, error, near_jump_action_->isChecked())) {
    show_record_message(
        tr("打开棋局", "dialog title"),
        tr("无法打开棋局 %1。\n%2").arg(brief_quote(QFileInfo(path).fileName()), record_error_text(error)));
    return false;
  }
  record_path_ = path;
  start_recorded_game(std::move(game), tags);
  return true;
}

void MainWindow::start_recorded_game(Game game, const RecordTags& tags) {
  // The tags and moves are kept as opened, so a later save can tell whether they still describe
  // the game.
  opened_tags_ = tags;
  opened_moves_ = game.moves();
  near_jump_action_->setChecked(game.near_jump());
  const Seating& now = controller_->seating();
  // The current seating is the base when its mode matches the record's; otherwise the computer
  // takes Red. seating_from_tags then adjusts that base from the tags.
  const Seating seating = seating_from_tags(
      tags,
      now.mode == game.mode() ? now : seating_for(COMPUTER_RED, game.mode(), controller_->think_time()));
  controller_->start_game_from(std::move(game), &seating);
  analysis_->show_record_notes(tags);
  board_->set_rotation(rotation_for_bottom(seating.first_person()));
}

void MainWindow::copy_position() {
  // Only the board and the side to move are copied, not the move history.
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(position_text(controller_->game().board(), controller_->game().side_to_move())));
}

void MainWindow::paste_position() {
  if (controller_->thinking() || !may_replace_game()) return;
  // An empty clipboard reaches paste_position_text and is reported as an error there.
  paste_position_text(QGuiApplication::clipboard()->text());
}

bool MainWindow::paste_position_text(const QString& text) {
  Game game;
  QString why;
  // A position text is tried first. Text that fails as a position but looks like a whole record is
  // read as one.
  if (!read_pasted_position(text, controller_->game().near_jump(), game, why)) {
    // A whole record, pasted, opens as a record file does.
    RecordTags tags;
    RecordError error;
    const bool record = looks_like_record(text);
    if (record && read_record(text.toStdString(), game, tags, error, near_jump_action_->isChecked())) {
      start_recorded_game(std::move(game), tags);
      return true;
    }
    show_record_message(tr("粘贴局面", "dialog title"),
                        tr("无法从 %1 开始对局。\n%2")
                            .arg(brief_quote(text.trimmed()), record ? record_error_text(error) : why));
    return false;
  }
  // A pasted position has no record behind it, so the opened tags and moves are dropped and the
  // game starts without a new seating.
  opened_tags_.reset();
  opened_moves_.clear();
  controller_->start_game_from(std::move(game));
  return true;
}

void MainWindow::show_move_list(bool on) {
  // Returning when the list is already in that state keeps the width from changing twice, for
  // example when the constructor and the action both ask.
  if (on == move_list_->isVisibleTo(this)) return;
  move_list_->setVisible(on);
  if (on) move_list_->show_game(controller_->game());
  // The window grows by the list's width; the board keeps its size, and
  // stays whole beside the list at the least size.
  const QSize grown = size() + QSize(on ? MoveListPanel::PANEL_WIDTH : -MoveListPanel::PANEL_WIDTH, 0);
  setMinimumWidth(BOARD_MIN_WIDTH + (on ? MoveListPanel::PANEL_WIDTH : 0));
  // A window fixed in size, with its minimum equal to its maximum, is fixed again at the new size;
  // any other window is just resized.
  if (minimumSize() == maximumSize())
    setFixedSize(grown);
  else
    resize(grown);
  save_view_settings();
}

void MainWindow::animation_changed(bool on) {
  board_->set_animation_enabled(on);
  save_view_settings();
}

// --- Window events and settings ---------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Work for the first show only. MORV.INI is read before the resume file, because resume_game
  // reads the rule mark that load_settings sets.
  if (shown_once_) return;
  shown_once_ = true;
  load_settings();
  resume_game();
  setWindowTitle(tr(WINDOW_TITLE));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Always accepts the close: it stops the controller, then writes MORV.INI and the resume file.
  controller_->shut_down();
  save_settings();
  save_resume();
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  // The texts are set again before the base class sees the event.
  if (event->type() == QEvent::LanguageChange) retranslate_ui();
  QWidget::changeEvent(event);
}

void MainWindow::language_chosen(LanguageChoice choice) {
  // Stored before it is applied, so the file holds the choice even if applying it fails to load a
  // translation.
  store_language(config_folder_, choice);
  set_language(choice);  // every window gets a LanguageChange event
  language_menu_->show_choice(choice);
}

void MainWindow::retranslate_ui() {
  // Captions first, then the widths refitted to the new texts, the status labels, and the title
  // once the first show has set it.
  retranslate_actions(this);
  fit_menu_buttons();
  fit_turn_panel();
  status_bar_->setPanelText(SPEED_PANEL - 1, tr(SPEED_LABEL));
  status_bar_->setPanelText(TURN_PANEL - 1, tr(TURN_LABEL));
  status_bar_->setPanelText(BEST_PANEL - 1, tr(BEST_LABEL));
  if (shown_once_) setWindowTitle(tr(WINDOW_TITLE));
  // The turn and the result as the controller last reported them; a panel
  // that shows a search's progress keeps it.
  const Game& game = controller_->game();
  // A finished game shows its result again. Otherwise the turn is shown, unless a search or a hint
  // is running, since their panels then show progress.
  if (game.over())
    show_result(game.result());
  else if (!controller_->thinking() && !controller_->hint_searching())
    show_turn(game.side_to_move());
  language_menu_->show_choice(language_choice());
}

void MainWindow::fit_menu_buttons() {
  // Each button copies its menu's title and takes the larger of MENU_BUTTON_WIDTH and the
  // caption's width plus 8; for example, a caption 60 px wide gives a 68 px button. The bar's
  // width is the sum plus 4.
  int width = 0;
  for (QMenu* menu : {game_menu_, settings_menu_, view_menu_, help_menu_}) {
    auto* button = menu_bar_->findChild<QToolButton*>(menu->objectName() + "Button");
    button->setText(menu->title());
    const int needed = button->fontMetrics().horizontalAdvance(shown_caption(button->text())) + 8;
    button->setFixedSize(std::max(MENU_BUTTON_WIDTH, needed), MENU_BUTTON_HEIGHT);
    width += button->width();
  }
  // Just wide enough for its buttons, so that the command band has room.
  menu_bar_->setFixedWidth(width + 4);
}

void MainWindow::fit_turn_panel() {
  const QFontMetrics metrics = status_bar_->fontMetrics();
  // The widest text of all: the game-over text, or the mark plus any player's to-move text, plus
  // 8, and never less than TURN_PANEL_WIDTH.
  int needed = metrics.horizontalAdvance(game_over_text());
  for (int player = 1; player <= MAX_PLAYERS; ++player)
    needed = std::max(needed, status_bar_->markWidth() + metrics.horizontalAdvance(to_move_text(player)));
  // The bevel and the margins take 6 of the pixels, 2 are to spare.
  status_bar_->setPanelWidth(TURN_PANEL, std::max(TURN_PANEL_WIDTH, needed + 8));
}

// MORV.INI lives where app_paths says: beside the program in a build tree
// that can be written, else (and always when installed) in the
// configuration folder.
QString MainWindow::settings_home() const {
  return settings_folder_for(program_place(program_folder_), config_folder_);
}

void MainWindow::load_settings() {
  // The current values seed s, so any key the file lacks keeps its value.
  Settings s{controller_->think_time(),      numbers_action_->isChecked(),
             ponder_action_->isChecked(),    edit_mode_action_->isChecked(),
             near_jump_action_->isChecked(), static_cast<uint32_t>(controller_->skill())};
  std::string path = settings_read_path(settings_home().toStdString(), config_folder_.toStdString());
  // A program folder that cannot be written may still hold a copy to read.
  if (!QFileInfo(QString::fromStdString(path)).isFile() && !runs_installed(program_place(program_folder_)))
    path = (program_folder_ + "MORV.INI").toStdString();
  // When load_settings_file returns false, nothing changes.
  if (!load_settings_file(path, s)) return;
  // Setting the marks runs no command handlers (those follow `triggered`).
  controller_->set_think_time(s.think_time, static_cast<int>(s.skill));
  level_menu_->show_time(s.think_time, static_cast<int>(s.skill));
  near_jump_action_->setChecked(s.near_jump);
  // The rule changes in the game only while no move has been played; otherwise the mark shows the
  // stored rule and the game keeps its own.
  if (controller_->game().moves().empty() && controller_->game().near_jump() != s.near_jump)
    controller_->set_near_jump(s.near_jump);
  numbers_action_->setChecked(s.show_board_number);
  ponder_action_->setChecked(s.opp_time_think);
  edit_mode_action_->setChecked(s.edit_mode);
  board_->set_show_numbers(s.show_board_number);
  controller_->set_edit_mode(s.edit_mode);
  controller_->set_pondering_enabled(s.opp_time_think);
}

void MainWindow::save_settings() {
  const Settings s{controller_->think_time(),      numbers_action_->isChecked(),
                   ponder_action_->isChecked(),    edit_mode_action_->isChecked(),
                   near_jump_action_->isChecked(), static_cast<uint32_t>(controller_->skill())};
  const SaveOutcome outcome =
      qingshi::save_settings(settings_home().toStdString(), config_folder_.toStdString(), s);
  // Where the settings went instead, or that they were lost: in the best-line
  // panel, the widest, until the next search writes there; the whole text
  // stays in the status bar's tooltip until a save goes as usual.
  QString message = QString::fromStdString(outcome.message);
  // Only the fixed start is translated. A message that begins with one of SAVE_MESSAGE_STARTS gets
  // tr() of that start plus the library's remaining text.
  for (const char* start : SAVE_MESSAGE_STARTS)
    if (message.startsWith(QString::fromUtf8(start)))
      message = tr(start) + message.mid(QString::fromUtf8(start).size());
  // An empty message leaves the best-line panel as it is but clears the tooltip.
  if (!message.isEmpty()) status_bar_->setPanelText(BEST_PANEL, message);
  status_bar_->setToolTip(message);
}

void MainWindow::save_view_settings() const {
  QSettings view(config_folder_ + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  // All three view keys are written on every call, whichever one changed.
  view.setValue("MoveList", move_list_action_->isChecked());
  view.setValue("Animation", animation_action_->isChecked());
  view.setValue("Coach", coach_action_->isChecked());
}

}  // namespace qingshi::ui
