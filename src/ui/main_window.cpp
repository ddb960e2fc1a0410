#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QStandardPaths>
#include <QUrl>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "ui/about_box.h"
#include "ui/search_runner.h"
#include "ui/settings_file.h"

namespace qingshi::ui {

QFont song_font(int pixel_size) {
  QFont f;
  f.setFamilies({"SimSun", "宋体", "AR PL UMing CN", "AR PL UMing TW", "AR PL SungtiL GB", "Noto Serif CJK SC",
                 "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Droid Sans Fallback"});
  f.setPixelSize(pixel_size);
  f.setStyleHint(QFont::Serif);
  return f;
}

TA::TA(QWidget* parent, const QString& program_folder, const QString& config_folder)
    : QWidget(parent, Qt::Window) {
  setObjectName("A");
  // Construction: defaults, the engine, the program folder, a new game.
  program_folder_.clear();
  state_.rotation = 0;
  think_time_ = DEFAULT_THINK_TIME;
  game_mode_ = 1;
  engine_ = std::make_unique<Engine>();
  search_ = std::make_unique<SearchRunner>(*engine_);
  connect(search_.get(), &SearchRunner::panelText, this, &TA::set_panel_text);
  connect(search_.get(), &SearchRunner::hintChanged, this,
          [this](Move hint) { set_hint_move({hint.from, hint.to}); });
  connect(search_.get(), &SearchRunner::finished, this, &TA::search_finished);
  program_folder_ = program_folder.isEmpty() ? QCoreApplication::applicationDirPath() + "/" : program_folder;
  config_folder_ = config_folder.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/qingshi/"
                       : config_folder;

  // A fixed-size window with a close button only: no resizing, no
  // minimising, no maximising.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(song_font(12));
  imgs = piece_pictures();
  for (int i = 0; i < ICON_COUNT; ++i) ImageList1[static_cast<size_t>(i)] = QIcon(QPixmap::fromImage(tool_icon(i)));

  create_actions();
  create_menus();
  create_toolbars();

  pb = new PaintBox(this);
  pb->setObjectName("pb");
  pb->setFixedSize(BOARD_WIDTH, BOARD_HEIGHT);
  pb->setCursor(Qt::PointingHandCursor);
  pb->setAttribute(Qt::WA_OpaquePaintEvent);
  connect(pb, &PaintBox::painted, this, &TA::pbPainted);
  connect(pb, &PaintBox::mouseDown, this, &TA::pbMouseDown);

  create_status_bar();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CoolBar1);
  layout->addWidget(pb);
  layout->addWidget(sb);
  setFixedSize(BOARD_WIDTH, COOLBAR_HEIGHT + BOARD_HEIGHT + STATUSBAR_HEIGHT);
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TA::Timer1Timer);
  Timer1->start();
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(100);
  connect(Timer2, &QTimer::timeout, this, &TA::Timer2Timer);
  Timer2->start();
  Timer3 = new QTimer(this);
  Timer3->setObjectName("Timer3");
  Timer3->setInterval(400);
  connect(Timer3, &QTimer::timeout, this, &TA::Timer3Timer);
  Timer3->start();

  StartNewGame();
  AboutBox = new TAboutBox(this);
}

TA::~TA() { search_.reset(); }

QAction* TA::make_action(const char* name, const QString& caption, const QString& hint, int icon, bool checkable) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setToolTip(hint);
  a->setStatusTip(hint);
  if (icon >= 0) a->setIcon(ImageList1[static_cast<size_t>(icon)]);
  a->setCheckable(checkable);
  a->setIconVisibleInMenu(true);
  return a;
}

void TA::create_actions() {
  NewGame1 = make_action("NewGame1", "新游戏 (1v1)", "重新开始游戏", 0, false);
  NewGame2 = make_action("NewGame2", "新游戏 (2v2)", "重新开始2v2游戏", 1, false);
  NewGame2->setVisible(false);
  CompRed = make_action("CompRed", "电脑接管红方", "计算机执红方", 2, true);
  CompBlue = make_action("CompBlue", "电脑接管蓝方", "计算机执蓝方", 3, true);
  StopThink = make_action("StopThink", "停止思考立即出招", "电脑停止思考立即出招", 8, false);
  ShowBoardNb = make_action("ShowBoardNb", "显示棋盘坐标", "显示棋盘坐标位置", 6, true);
  ActPass = make_action("ActPass", "当前方Pass", "当前方Pass一手", 7, false);
  Act60 = make_action("Act60", "棋盘逆时针旋转", "棋盘逆时针旋转60度", 5, false);
  Action1 = make_action("Action1", "电脑利用对手时间思考(&B)", "启用对手时间思考功能", 4, true);

  // Checking one computer side unchecks the other; both may be unchecked.
  CompSideGroup = new QActionGroup(this);
  CompSideGroup->setObjectName("CompSideGroup");
  CompSideGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  CompSideGroup->addAction(CompRed);
  CompSideGroup->addAction(CompBlue);

  connect(NewGame1, &QAction::triggered, this, &TA::NewGame1Execute);
  connect(NewGame2, &QAction::triggered, this, &TA::NewGame2Execute);
  connect(CompRed, &QAction::triggered, this, &TA::CompRedExecute);
  connect(CompBlue, &QAction::triggered, this, &TA::CompBlueExecute);
  connect(StopThink, &QAction::triggered, this, &TA::StopThinkExecute);
  connect(ShowBoardNb, &QAction::triggered, this, &TA::ShowBoardNbExecute);
  connect(Action1, &QAction::triggered, this, &TA::ShowBoardNbExecute);
  connect(ActPass, &QAction::triggered, this, &TA::ActPassExecute);
  connect(Act60, &QAction::triggered, this, &TA::Act60Execute);
}

QAction* TA::bound_item(const char* name, const QString& caption, QAction* command) {
  auto* item = new QAction(caption, this);
  item->setObjectName(name);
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
  auto separator = [this](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };

  G1 = new QMenu("&G游戏", this);
  G1->setObjectName("G1");
  N1v11 = bound_item("N1v11", "新游戏(&N)", NewGame1);
  G1->addAction(N1v11);
  G1->addAction(NewGame2);  // N2v21: hidden with its command
  separator(G1, "N14");
  G1->addAction(StopThink);  // N15
  Pass1 = bound_item("Pass1", "当前方Pass一手", ActPass);
  G1->addAction(Pass1);
  separator(G1, "N2");
  X1 = new QAction("退出(&X)", this);
  X1->setObjectName("X1");
  connect(X1, &QAction::triggered, this, &TA::X1Click);
  G1->addAction(X1);

  S1 = new QMenu("&O设置", this);
  S1->setObjectName("S1");
  S1->addAction(CompRed);   // N3
  S1->addAction(CompBlue);  // N4
  separator(S1, "N5");
  N6 = new QAction("设置电脑思考时间(&L)", this);
  N6->setObjectName("N6");
  connect(N6, &QAction::triggered, this, &TA::N6Click);
  S1->addAction(N6);
  separator(S1, "N7");
  S1->addAction(Action1);  // miBackThink
  miNearJump = new QAction("使用传统的一子跳规则(&O)", this);
  miNearJump->setObjectName("miNearJump");
  miNearJump->setCheckable(true);
  connect(miNearJump, &QAction::triggered, this, &TA::miNearJumpClick);
  S1->addAction(miNearJump);
  separator(S1, "N12");
  N13 = new QAction("允许随意移动棋子(&E)", this);
  N13->setObjectName("N13");
  N13->setCheckable(true);
  S1->addAction(N13);

  S2 = new QMenu("&V显示", this);
  S2->setObjectName("S2");
  S2->addAction(ShowBoardNb);  // N8
  S2->addAction(Act60);        // N9

  H1 = new QMenu("&H帮助", this);
  H1->setObjectName("H1");
  N16 = new QAction("帮助(&C)", this);
  N16->setObjectName("N16");
  connect(N16, &QAction::triggered, this, &TA::N16Click);
  H1->addAction(N16);
  N17 = new QAction("关于(&A)", this);
  N17->setObjectName("N17");
  connect(N17, &QAction::triggered, this, &TA::N17Click);
  H1->addAction(N17);
}

void TA::create_toolbars() {
  CoolBar1 = new QWidget(this);
  CoolBar1->setObjectName("CoolBar1");
  CoolBar1->setFixedHeight(COOLBAR_HEIGHT);
  auto* bands = new QHBoxLayout(CoolBar1);
  bands->setContentsMargins(0, 0, 0, 0);
  bands->setSpacing(0);

  // Band 1: the menus as flat caption buttons; the window has no menu bar.
  ToolBar3 = new QToolBar(CoolBar1);
  ToolBar3->setObjectName("ToolBar3");
  ToolBar3->setFixedWidth(218);
  ToolBar3->setMovable(false);
  ToolBar3->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolBar3->setContentsMargins(2, 0, 2, 0);
  ToolBar3->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
  for (QMenu* menu : {G1, S1, S2, H1}) {
    auto* button = new QToolButton(ToolBar3);
    button->setObjectName(QStringLiteral("button_") + menu->objectName());
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setFixedSize(43, 20);
    ToolBar3->addWidget(button);
  }
  bands->addWidget(ToolBar3);

  // Band 2: the command buttons.
  ToolBar4 = new QToolBar(CoolBar1);
  ToolBar4->setObjectName("ToolBar4");
  ToolBar4->setMovable(false);
  ToolBar4->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
  ToolBar4->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar4->setContentsMargins(1, 0, 1, 0);
  ToolBar4->setStyleSheet("QToolBar::separator { width: 8px; }");
  auto button = [this](QAction* a, const char* name) {
    ToolBar4->addAction(a);
    if (QWidget* w = ToolBar4->widgetForAction(a)) {
      w->setObjectName(name);
      w->setFixedSize(25, 24);
    }
  };
  button(NewGame1, "sbNewGame");
  button(NewGame2, "sbNewGame22");
  button(CompRed, "tbPlayRed");
  button(CompBlue, "tbPlayBlue");
  button(Action1, "sbBackThink");
  ToolBar4->addSeparator();
  button(Act60, "ToolButton15");
  button(ShowBoardNb, "ToolButton16");
  ToolBar4->addSeparator();
  button(ActPass, "ToolButton17");
  button(StopThink, "ToolButton18");
  bands->addWidget(ToolBar4, 1);
}

void TA::create_status_bar() {
  sb = new StatusBar(this);
  sb->setObjectName("sb");
  sb->setFixedHeight(STATUSBAR_HEIGHT);
  sb->addPanel(40, Qt::AlignHCenter, false, "时.速");
  sb->addPanel(100, Qt::AlignLeft, true);
  sb->addPanel(40, Qt::AlignHCenter, false, "当前");
  sb->addPanel(88, Qt::AlignLeft, true);
  sb->addPanel(40, Qt::AlignHCenter, false, "最佳");
  sb->addPanel(200, Qt::AlignLeft, true);
  connect(sb, &StatusBar::mouseDown, this, &TA::sbMouseDown);
}

// --- game flow --------------------------------------------------------------

void TA::StartNewGame() {
  stop_search();
  state_.board = start_board(game_mode_);
  state_.side_to_move = 2;
  computer_side_ = 1;
  state_.selected = 0;
  state_.last_from = state_.last_to = 0;
  ponder_state_ = 0;
  pbPaint();
  SetThinking(false);
  CompRed->setChecked(true);
  set_up_evaluation(miNearJump->isChecked());
  engine_->hint_move = Move{};  // no search runs now: the worker has been joined
  set_hint_move({});
}

void TA::pass_turn_from(int player) { state_.side_to_move = player_after(game_mode_, player); }

void TA::set_panel_text(int panel, const QString& text) { sb->setPanelText(panel, text); }

void TA::set_hint_move(HintMove move) {
  state_.hint = move;
  pbPaint();
}

void TA::stop_search() { search_->abandon(); }

void TA::set_up_evaluation(bool near_jump) {
  // A pondering search may still run (the command stays enabled then): it
  // returns before the tables change under it.
  stop_search();
  engine_->set_game_mode(game_mode_);
  engine_->set_up_evaluation(near_jump);
  state_.rule = {engine_->legal_dests_12, engine_->legal_dests_34};
}

void TA::SetThinking(bool on) {
  pb->setCursor(on ? Qt::WaitCursor : Qt::PointingHandCursor);
  NewGame1->setEnabled(!on);
  NewGame2->setEnabled(!on);
  ActPass->setEnabled(!on);
  StopThink->setEnabled(on);
  CompRed->setEnabled(!on);
  CompBlue->setEnabled(!on);
  miNearJump->setEnabled(!on);
}

// --- handlers ----------------------------------------------------------------

void TA::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_once_) {
    shown_once_ = true;
    FormShow();
  }
}

void TA::FormShow() {
  LoadSettings();
  // The window flags already leave out maximise, minimise and resizing.
  setWindowTitle("青石跳棋");
}

void TA::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TA::FormClose() {
  stop_search();
  SaveSettings();
}

void TA::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) SysCommandFilter(event);
  QWidget::changeEvent(event);
}

// Minimise and maximise requests are dropped: the window returns to its
// normal state.
void TA::SysCommandFilter(QEvent*) {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
    QMetaObject::invokeMethod(this, [this] { setWindowState(Qt::WindowNoState); }, Qt::QueuedConnection);
}

void TA::NewGame1Execute() {
  game_mode_ = 1;
  StartNewGame();
}

void TA::NewGame2Execute() {
  game_mode_ = 2;
  StartNewGame();
}

void TA::CompRedExecute() { computer_side_ = CompRed->isChecked() ? 1 : CompBlue->isChecked() ? 2 : 0; }

void TA::CompBlueExecute() { CompRedExecute(); }

void TA::StopThinkExecute() { search_->stop(); }

void TA::ShowBoardNbExecute() { pbPaint(); }

void TA::ActPassExecute() { pass_turn_from(state_.side_to_move); }

void TA::Act60Execute() {
  state_.rotation = (state_.rotation + 5) % 6;
  pbPaint();
}

void TA::miNearJumpClick() { set_up_evaluation(miNearJump->isChecked()); }

void TA::X1Click() { close(); }

// --- settings and dialogs ----------------------------------------------------

void TA::LoadSettings() {
  Settings s{think_time_, ShowBoardNb->isChecked(), Action1->isChecked(), N13->isChecked()};
  if (!load_settings_file(settings_read_path(program_folder_.toStdString(), config_folder_.toStdString()), s)) return;
  // Setting the marks runs no command handlers (those follow `triggered`).
  think_time_ = s.think_time;
  ShowBoardNb->setChecked(s.show_board_number);
  Action1->setChecked(s.opp_time_think);
  N13->setChecked(s.edit_mode);
}

void TA::SaveSettings() {
  const Settings s{think_time_, ShowBoardNb->isChecked(), Action1->isChecked(), N13->isChecked()};
  const std::string path = settings_write_path(program_folder_.toStdString(), config_folder_.toStdString());
  if (path.rfind(config_folder_.toStdString(), 0) == 0) QDir().mkpath(config_folder_);
  save_settings_file(path, s);  // an unwritable file loses the settings, as a missing one keeps the defaults
}

void TA::N6Click() {
  QInputDialog box(this);
  box.setObjectName("ThinkTimeBox");
  box.setWindowTitle("设置");
  box.setLabelText("请输入电脑的思考时间(单位:毫秒)，\n思考时间越长电脑水平越高。");
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(QString::number(think_time_));
  if (box.exec() == QDialog::Accepted) think_time_ = parse_think_time_input(box.textValue().toStdString());
}

void TA::N16Click() { QDesktopServices::openUrl(QUrl::fromLocalFile(program_folder_ + "readme.txt")); }

void TA::N17Click() { AboutBox->exec(); }

// --- computer turns ------------------------------------------------------------

namespace {
int team_of(int player) { return (player + 1) / 2; }
constexpr int DECISIVE_SCORE = 5000;
}  // namespace

bool TA::computer_to_move() const {
  const int side = state_.side_to_move;
  if (game_mode_ == 1) return computer_side_ == side;
  if (game_mode_ == 2) return 3 - team_of(side) == computer_side_;
  return false;
}

bool TA::human_to_move() const {
  const int side = state_.side_to_move;
  if (game_mode_ == 1) return 3 - side == computer_side_;
  if (game_mode_ == 2) return team_of(side) == computer_side_;
  return false;
}

int TA::ponder_state_after(int score) { return std::abs(score) < DECISIVE_SCORE ? 1 : 2; }

// Timer1 stays off for the whole of the computer's search, which refuses
// board clicks and keeps a second search from starting.
void TA::Timer1Timer() {
  Timer1->stop();
  if (!Action1->isChecked() || computer_to_move()) search_->stop();  // ends a pondering search
  // Timer2 is off while a pondering search runs: the computer's own search
  // starts at a tick after it has returned.
  if (computer_to_move() && Timer2->isActive() && !search_->running() && engine_->load_position(state_.board.data())) {
    SetThinking(true);
    state_.hint = {};
    search_->start(state_.side_to_move, think_time_, false);
    return;
  }
  Timer1->start();
}

void TA::Timer2Timer() {
  Timer2->stop();
  if (human_to_move() && Action1->isChecked() && Timer1->isActive() && ponder_state_ == 1 && !search_->running() &&
      engine_->load_position(state_.board.data())) {
    state_.hint = {};
    search_->start(state_.side_to_move, 0, true);
    return;
  }
  Timer2->start();
}

void TA::search_finished(bool pondering, Move best, int score, bool abandoned) {
  state_.hint = {};  // the engine holds no hint outside a search
  if (pondering) {
    if (!abandoned && std::abs(score) >= DECISIVE_SCORE) ponder_state_ = 2;
    Timer2->start();
    return;
  }
  SetThinking(false);
  if (!abandoned) {
    // The move must still fit the board as it is now.
    const int side = state_.side_to_move, from = best.from, to = best.to;
    if (from >= 1 && from <= NUM_CELLS && to >= 1 && to <= NUM_CELLS && state_.board[from] == side &&
        state_.board[to] == 0) {
      state_.last_from = from;
      state_.last_to = to;
      state_.board[from] = 0;
      state_.board[to] = static_cast<int8_t>(side);
      state_.selected = 0;
    }
    ponder_state_ = ponder_state_after(score);
    pass_turn_from(side);
    pbPaint();
  }
  Timer1->start();
}

// --- board view ----------------------------------------------------------------

QPoint TA::CellCentre(int cell) const { return qingshi::ui::CellCentre(cell, state_.rotation, pb->width(), pb->height()); }

long double TA::piece_radius() const { return BoardScale(pb->width(), pb->height()).R; }

void TA::pbPaint() {
  state_.show_numbers = ShowBoardNb->isChecked();
  picture_ = render_board(state_, imgs, pb->size(), font());
  rings_.clear();
  pb->update();
}

void TA::pbPainted(QPainter& painter) {
  if (picture_.size() != pb->size()) pbPaint();
  painter.drawImage(0, 0, picture_);
  draw_rings(painter, rings_, state_.rotation, pb->size());
}

// The rings stay until the next repaint, so after a pass the previous side's
// rings remain beside the new side's blinking ones.
void TA::Timer3Timer() {
  blink_ = !blink_;
  for (const Ring& ring : blink_rings(state_.side_to_move, blink_)) {
    auto it = std::find_if(rings_.begin(), rings_.end(), [&](const Ring& r) { return r.cell == ring.cell; });
    if (it != rings_.end())
      *it = ring;
    else
      rings_.push_back(ring);
  }
  pb->update();
}

// --- move entry ------------------------------------------------------------------

void TA::pbMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton || !Timer1->isActive()) return;
  const long double R = piece_radius();
  int hit = 0;
  for (int i = 1; i <= NUM_CELLS && hit == 0; ++i) {
    const QPoint c = CellCentre(i);
    const int dx = x - c.x(), dy = y - c.y();
    if (static_cast<long double>(dx * dx + dy * dy) <= R * R) hit = i;
  }
  if (hit == 0) {
    drag_window();
    return;
  }
  const int v = state_.board[hit];
  const bool edit_mode = N13->isChecked();
  if ((v != 0 && edit_mode) || v == state_.side_to_move) {
    state_.selected = hit;
    pbPaint();
    return;
  }
  const int from = state_.selected;
  if (from < 1 || from > NUM_CELLS) return;
  if (!edit_mode && !is_legal_move(state_.rule, state_.board, from, hit)) return;
  state_.board[hit] = state_.board[from];
  state_.board[from] = 0;
  state_.last_from = from;
  state_.last_to = hit;
  pass_turn_from(state_.board[hit]);
  state_.selected = 0;
  pbPaint();
}

void TA::sbMouseDown(Qt::MouseButton) { drag_window(); }

// The window manager moves the window with the mouse until the button is
// released; platforms without that do nothing.
void TA::drag_window() {
  if (QWindow* w = windowHandle()) w->startSystemMove();
}

}  // namespace qingshi::ui
