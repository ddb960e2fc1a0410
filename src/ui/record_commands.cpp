// The window's record commands: save and open a game, copy and paste a
// position, the move list beside the board, the move animation toggle and
// the hint. They change the game through the same steps as the commands of
// main_window.cpp (stop the search, change the model, after_game_change or
// start_next_turn).
#include "ui/record_commands.h"

#include <QAction>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <cctype>

#include "ui/app_paths.h"
#include "ui/board_widget.h"
#include "ui/game_texts.h"
#include "ui/main_window.h"
#include "ui/move_list_panel.h"
#include "ui/search_runner.h"
#include "ui/status_bar.h"
#include "util/text.h"

namespace qingshi::ui {

namespace {

constexpr int QUOTE_CHARS = 40;  // characters of a pasted text quoted in a message
const char* const RECORD_SUFFIX = "qsg";
const char* const RECORD_FILTER = QT_TRANSLATE_NOOP("qingshi::ui::TA", "青石跳棋棋局 (*.qsg)");
const char* const ALL_FILES_FILTER = QT_TRANSLATE_NOOP("qingshi::ui::TA", "所有文件 (*)");

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// What the user gave, quoted on one line and cut short when long.
QString brief_quote(const QString& text) {
  const bool long_text = text.size() > QUOTE_CHARS;
  const QString shown = long_text ? text.left(QUOTE_CHARS) : text;
  return QString::fromStdString(quoted_input(shown.toStdString())) + (long_text ? "..." : "");
}

std::string file_name_bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

// --- Helpers without the window ---------------------------------------------------------

std::string position_text(const Game& game) {
  return board_text(game.board()) + " " + std::to_string(game.side_to_move());
}

bool parse_position_text(std::string_view text, Board& board, int& side, std::string& error) {
  text = trimmed(text);
  if (text.empty()) {
    error = "no position: the text is empty";
    return false;
  }
  std::string_view cells = text;
  int s = 2;
  size_t space = text.size();
  for (size_t i = text.size(); i-- > 0;)
    if (is_space(text[i])) {
      space = i;
      break;
    }
  if (space < text.size()) {
    const std::string_view side_text = text.substr(space + 1);
    if (side_text.size() != 1 || side_text[0] < '1' || side_text[0] > '4') {
      error = "side to move " + quoted_input(side_text) + " is not a player 1 to 4";
      return false;
    }
    s = side_text[0] - '0';
    cells = trimmed(text.substr(0, space));
  }
  Board b{};
  if (!parse_board_text(cells, b, error)) return false;
  board = b;
  side = s;
  return true;
}

StartArguments parse_start_arguments(const QStringList& args) {
  StartArguments out;
  bool options = true;
  auto quoted = [](const QString& s) { return QString::fromStdString(quoted_input(s.toStdString())); };
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      out.help = true;
    } else if (options && a.size() > 1 && a.startsWith('-')) {
      out.error = "unknown option " + quoted(a) + " (qingshi --help lists the options)";
      return out;
    } else if (!out.file.isEmpty()) {
      out.error = "one game record at most, got " + quoted(out.file) + " and " + quoted(a);
      return out;
    } else {
      out.file = a;
    }
  }
  return out;
}

QString start_usage() {
  return "usage: qingshi [FILE]\n"
         "  FILE        a game record (.qsg) to open; play goes on from its last position\n"
         "  -h, --help  this text\n"
         "Qt's own options (-style, -platform, ...) are accepted as well.\n";
}

RecordTags tags_for_save(const Game& game, const bool (&computer_plays)[5], QDate date,
                         const RecordTags* opened, bool unchanged) {
  RecordTags tags;
  tags.event = WINDOW_EVENT;
  tags.date = date.toString("yyyy.MM.dd").toStdString();
  auto name = [&](int player) { return std::string(computer_plays[player] ? COMPUTER_NAME : PERSON_NAME); };
  tags.red = name(1);
  tags.blue = name(2);
  if (game.mode() == MODE_2V2) {
    tags.player3 = name(3);
    tags.player4 = name(4);
  }
  if (opened) {
    auto keep = [](std::string& tag, const std::string& given) {
      if (!given.empty() && given != "?") tag = given;
    };
    keep(tags.event, opened->event);
    tags.site = opened->site;
    tags.round = opened->round;
    keep(tags.red, opened->red);
    keep(tags.blue, opened->blue);
    if (game.mode() == MODE_2V2) {
      keep(tags.player3, opened->player3);
      keep(tags.player4, opened->player4);
    }
    if (unchanged) tags.result = opened->result;
  }
  return tags;
}

// --- The window's commands ------------------------------------------------------------------

void TA::create_record_commands() {
  open_action_ = make_action("ActOpen", QT_TR_NOOP("打开棋局"), QT_TR_NOOP("打开保存的棋局"), -1, false);
  open_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  save_action_ = make_action("ActSave", QT_TR_NOOP("保存棋局"), QT_TR_NOOP("把棋局保存到文件"), -1, false);
  save_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  copy_position_action_ =
      make_action("ActCopyPosition", QT_TR_NOOP("复制局面"), QT_TR_NOOP("把当前局面复制为文字"), -1, false);
  copy_position_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  paste_position_action_ = make_action("ActPastePosition", QT_TR_NOOP("粘贴局面"),
                                       QT_TR_NOOP("从复制的局面文字开始对局"), -1, false);
  paste_position_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  hint_action_ = make_action("ActHint", QT_TR_NOOP("提示"), QT_TR_NOOP("电脑为你提示一步棋"), -1, false);
  hint_action_->setShortcut(QKeySequence(Qt::Key_H));
  move_list_action_ =
      make_action("ActMoveList", QT_TR_NOOP("棋谱"), QT_TR_NOOP("在棋盘旁显示棋谱"), -1, true);
  animation_action_ =
      make_action("ActAnimate", QT_TR_NOOP("走子动画"), QT_TR_NOOP("棋子沿路径逐跳移动"), -1, true);
  connect(open_action_, &QAction::triggered, this, &TA::open_game);
  connect(save_action_, &QAction::triggered, this, &TA::save_game);
  connect(copy_position_action_, &QAction::triggered, this, &TA::copy_position);
  connect(paste_position_action_, &QAction::triggered, this, &TA::paste_position);
  connect(hint_action_, &QAction::triggered, this, &TA::show_hint);
  connect(move_list_action_, &QAction::triggered, this, &TA::show_move_list);
  connect(animation_action_, &QAction::triggered, this, &TA::animation_changed);
  addActions({open_action_, save_action_, copy_position_action_, paste_position_action_, hint_action_});

  // Menu entries: files and positions after the new-game commands, the hint
  // after the pass, the view toggles at the end of 显示.
  auto named = [](QMenu* menu, const char* name) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  };
  QAction* before_undo = named(game_menu_, "N14");
  game_menu_->insertSeparator(before_undo)->setObjectName("N19");
  game_menu_->insertActions(before_undo, {open_action_, save_action_});
  game_menu_->insertSeparator(before_undo)->setObjectName("N20");
  game_menu_->insertActions(before_undo, {copy_position_action_, paste_position_action_});
  game_menu_->insertAction(named(game_menu_, "N2"), hint_action_);
  view_menu_->addSeparator()->setObjectName("N21");
  view_menu_->addActions({move_list_action_, animation_action_});

  // The move list: the board's place in the window's column becomes a row
  // of the board and the list, which is hidden until asked for.
  move_list_ = new MoveListPanel(this);
  move_list_->setObjectName("MoveList");
  move_list_->hide();
  connect(move_list_, &MoveListPanel::plyChosen, this, &TA::go_to_move);
  auto* column = static_cast<QBoxLayout*>(layout());
  const int at = column->indexOf(board_);
  column->removeWidget(board_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(board_);
  row->addWidget(move_list_);
  column->insertLayout(at, row);

  const QSettings view(config_folder_ + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  animation_action_->setChecked(view.value("Animation", true).toBool());
  board_->set_animation_enabled(animation_action_->isChecked());
  if (view.value("MoveList", false).toBool()) {
    move_list_action_->setChecked(true);
    show_move_list(true);
  }
}

void TA::update_record_commands() {
  if (!hint_action_) return;  // during construction
  const bool hinting = hint_searching();
  hint_action_->setEnabled(!thinking_ && !hinting && !game_.over() && !computer_to_move());
  if (hinting) stop_action_->setEnabled(true);  // stop shows the best move found so far
  open_action_->setEnabled(!thinking_);
  paste_position_action_->setEnabled(!thinking_);
  // Choosing a move follows the rules of Undo.
  move_list_->setEnabled(!(thinking_ && computer_side_ == COMPUTER_BOTH));
  if (move_list_action_->isChecked()) move_list_->show_game(game_);
}

QString TA::record_folder() const {
  if (!record_path_.isEmpty()) return QFileInfo(record_path_).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() ? QDir::homePath() : documents;
}

void TA::show_record_message(const QString& title, const QString& text) {
  if (record_message_) record_message_->close();
  record_message_ = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  record_message_->setObjectName("RecordMessage");
  record_message_->setAttribute(Qt::WA_DeleteOnClose);
  record_message_->open();
}

void TA::save_game() {
  QFileDialog dialog(this, tr("保存棋局", "dialog title"), record_folder(), tr(RECORD_FILTER));
  dialog.setObjectName("SaveGameDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(RECORD_SUFFIX);
  if (!record_path_.isEmpty()) dialog.selectFile(QFileInfo(record_path_).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  save_game_file(dialog.selectedFiles().front());
}

void TA::open_game() {
  if (thinking_) return;
  QFileDialog dialog(this, tr("打开棋局", "dialog title"), record_folder(),
                     tr(RECORD_FILTER) + ";;" + tr(ALL_FILES_FILTER));
  dialog.setObjectName("OpenGameDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  open_game_file(dialog.selectedFiles().front());
}

bool TA::save_game_file(const QString& path) {
  bool computer[5] = {false, false, false, false, false};
  for (int p = 1; p <= 4; ++p) computer[p] = computer_plays(p);
  const RecordTags tags =
      tags_for_save(game_, computer, QDate::currentDate(), opened_tags_ ? &*opened_tags_ : nullptr,
                    game_.moves() == opened_moves_);
  std::string error;
  if (!save_record_file(file_name_bytes(path), game_, tags, error)) {
    show_record_message(tr("保存棋局", "dialog title"),
                        tr("无法保存棋局。\n%1").arg(QString::fromStdString(error)));
    return false;
  }
  record_path_ = path;
  return true;
}

bool TA::open_game_file(const QString& path) {
  // Read into a game of its own: a bad file changes nothing on screen.
  Game game;
  RecordTags tags;
  RecordError error;
  if (!load_record_file(file_name_bytes(path), game, tags, error, near_jump_action_->isChecked())) {
    show_record_message(tr("打开棋局", "dialog title"), tr("无法打开棋局 %1。\n%2")
                                                            .arg(brief_quote(QFileInfo(path).fileName()),
                                                                 QString::fromStdString(error.text())));
    return false;
  }
  opened_tags_ = tags;
  opened_moves_ = game.moves();
  record_path_ = path;
  start_game_from(std::move(game));
  return true;
}

void TA::copy_position() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(position_text(game_)));
}

void TA::paste_position() {
  if (thinking_) return;
  paste_position_text(QGuiApplication::clipboard()->text());
}

bool TA::paste_position_text(const QString& text) {
  Board board{};
  int side = 2;
  std::string why;
  Game game;
  game.set_near_jump(game_.near_jump());
  if (!parse_position_text(text.toStdString(), board, side, why) || !game.set_position(board, side, why)) {
    show_record_message(
        tr("粘贴局面", "dialog title"),
        tr("无法从 %1 开始对局。\n%2").arg(brief_quote(text.trimmed()), QString::fromStdString(why)));
    return false;
  }
  opened_tags_.reset();
  opened_moves_.clear();
  start_game_from(std::move(game));
  return true;
}

// Like a new game, but from `game` and with the computer's side as chosen.
void TA::start_game_from(Game game) {
  stop_search();
  game_ = std::move(game);
  near_jump_action_->setChecked(
      game_.near_jump());  // the game's rule, without the rule command's fresh history
  ponder_state_ = 0;
  set_up_evaluation();
  board_->set_selected(0);
  board_->set_hint({});
  board_->finish_animation();
  for (int panel : {SPEED_PANEL, TURN_PANEL, BEST_PANEL}) status_bar_->setPanelText(panel, {});
  result_shown_ = false;
  after_game_change(true);
}

// The engine looks for the move of the person to move as it would for the
// computer (same think time, same history), and the best move found is drawn
// as the hint line; nothing is played. A pondering search makes way for it and
// starts again at the next change of the game.
void TA::show_hint() {
  if (thinking_ || hint_searching() || game_.over() || computer_to_move()) return;
  if (search_->running()) stop_search();  // only pondering can run here
  if (!load_engine_position()) {
    status_bar_->setPanelText(BEST_PANEL, tr("无法提示"));
    return;
  }
  board_->set_hint({});
  search_->start(game_.side_to_move(), think_time_, false);
  hint_search_ = search_->searches_started();
  update_commands();
}

bool TA::hint_searching() const {
  return search_->running() && search_->searches_started() == hint_search_;
}

bool TA::hint_finished(const SearchOutcome& outcome) {
  if (outcome.pondering || search_->searches_started() != hint_search_) return false;
  hint_search_ = -1;
  const Move best = outcome.best;
  const bool playable = best.from != 0 && game_.check(best.from, best.to) == Refusal::None;
  board_->set_hint(playable ? HintMove{best.from, best.to} : HintMove{});
  board_->refresh();
  status_bar_->setPanelText(TURN_PANEL, to_move_text(game_.side_to_move()));
  if (!playable) status_bar_->setPanelText(BEST_PANEL, tr("无法提示"));
  update_commands();
  return true;
}

void TA::drop_hint() {
  if (hint_searching()) {
    stop_search();  // its result is dropped and its line taken off the board
    return;
  }
  // A hint drawn when no search runs is the result of the last hint search.
  if (!search_->running() && board_->hint().from != 0) {
    board_->set_hint({});
    board_->refresh();
  }
}

void TA::go_to_move(int ply) {
  if (ply < 0 || ply > static_cast<int>(game_.moves().size()) || ply == game_.ply()) return;
  if (thinking_ && computer_side_ == COMPUTER_BOTH) return;
  stop_search();  // as Undo: the computer's move in the making is dropped
  game_.go_to_ply(ply);
  board_->set_selected(0);
  board_->finish_animation();  // a jump in the list shows its position at once
  after_game_change(true);
}

void TA::show_move_list(bool on) {
  if (on == move_list_->isVisibleTo(this)) return;
  move_list_->setVisible(on);
  if (on) move_list_->show_game(game_);
  // The window grows by the list's width; the board keeps its size.
  const QSize grown = size() + QSize(on ? MoveListPanel::PANEL_WIDTH : -MoveListPanel::PANEL_WIDTH, 0);
  if (minimumSize() == maximumSize())
    setFixedSize(grown);
  else
    resize(grown);
  save_view_settings();
}

void TA::animation_changed(bool on) {
  board_->set_animation_enabled(on);
  save_view_settings();
}

void TA::save_view_settings() const {
  QSettings view(config_folder_ + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  view.setValue("MoveList", move_list_action_->isChecked());
  view.setValue("Animation", animation_action_->isChecked());
}

}  // namespace qingshi::ui
