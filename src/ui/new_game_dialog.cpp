/*
 * Builds the new-game dialog and keeps its last seating in the NewGame group of the view settings
 * file in a config folder. seat_setting writes each seat as text and read_seat_setting reads it
 * back, refusing any other form or range. On such a refusal, or on an unknown mode name,
 * load_new_game_choice returns the default seating. The dialog has one combo box per player of
 * TURN_CYCLE; each line's data is a think time in ms, 0 for a person, with the skill under
 * SKILL_ROLE, and seating() reads them back the same way. Changing the mode only shows or hides
 * rows, so hidden seats keep their choice.
 */
#include "ui/new_game_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "ui/app_paths.h"
#include "ui/artwork.h"
#include "ui/game_texts.h"
#include "ui/settings_file.h"
#include "ui/think_time.h"

namespace qingshi::ui {

namespace {

// A seat's skill in its line of the seat box, beside the think time (the
// line's data).
constexpr int SKILL_ROLE = Qt::UserRole + 1;

// A seat in view.ini: "person", "computer <ms>" or, below full strength,
// "computer <ms> <skill>".
QString seat_setting(const Seat& seat) {
  if (!seat.computer) return QStringLiteral("person");
  // Full strength leaves the skill out, as in "computer 3000"; a lower skill gives "computer 3000
  // 2".
  if (seat.skill != FULL_STRENGTH) return QStringLiteral("computer %1 %2").arg(seat.think_ms).arg(seat.skill);
  return QStringLiteral("computer %1").arg(seat.think_ms);
}

bool read_seat_setting(const QString& text, Seat& seat) {
  if (text == "person") {
    seat.computer = false;
    return true;
  }
  const QStringList parts = text.split(' ');
  bool ok = false;
  // ok stays false unless the first word is "computer" and one or two more words follow, so any
  // other text fails the next check.
  const bool computer = (parts.size() == 2 || parts.size() == 3) && parts[0] == "computer";
  const uint ms = computer ? parts[1].toUInt(&ok) : 0;
  if (!ok || ms < MIN_STORED_THINK_TIME || ms > MAX_STORED_THINK_TIME) return false;
  int skill = FULL_STRENGTH;
  // Without a third word the seat gets FULL_STRENGTH, matching what seat_setting omits.
  if (parts.size() == 3) {
    skill = parts[2].toInt(&ok);
    if (!ok || skill < 0 || skill > FULL_STRENGTH) return false;
  }
  // The seat is written only after every part has passed.
  seat.computer = true;
  seat.think_ms = ms;
  seat.skill = skill;
  return true;
}

}  // namespace

Seating load_new_game_choice(const QString& config_folder) {
  QSettings view(config_folder + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  view.beginGroup("NewGame");
  const QString mode_name = view.value("Mode").toString();
  for (const GameModeInfo& m : GAME_MODES) {
    if (mode_name != m.name) continue;
    // Only the seats of the mode's players are read over its defaults, and one bad seat discards
    // the whole stored choice.
    Seating s = default_seating(m.mode);
    for (int p : turn_order(m.mode))
      if (!read_seat_setting(view.value(QStringLiteral("Seat%1").arg(p)).toString(),
                             s.seats[static_cast<size_t>(p)]))
        return default_seating();
    return s;
  }
  return default_seating();
}

void store_new_game_choice(const QString& config_folder, const Seating& seating) {
  QSettings view(config_folder + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  view.beginGroup("NewGame");
  view.remove("");  // seats of a mode with more players go
  for (const GameModeInfo& m : GAME_MODES)
    if (m.mode == seating.mode) view.setValue("Mode", m.name);
  for (int p : turn_order(seating.mode))
    view.setValue(QStringLiteral("Seat%1").arg(p), seat_setting(seating.seats[static_cast<size_t>(p)]));
}

NewGameDialog::NewGameDialog(const Seating& start, QWidget* parent)
    : QDialog(parent), mode_box_(new QComboBox(this)), form_(new QFormLayout) {
  setObjectName("newGameDialog");
  setWindowTitle(tr("新游戏"));
  mode_box_->setObjectName("modeBox");
  for (const GameModeInfo& m : GAME_MODES) mode_box_->addItem(QString::fromUtf8(m.name), m.mode);
  form_->addRow(tr("模式"), mode_box_);
  // The seats in turn order, the first mover on top: the players of any
  // mode come in the order of TURN_CYCLE.
  for (int p : TURN_CYCLE) {
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("seatBox%1").arg(p));
    // Data 0 marks a person, and seating() reads it that way.
    box->addItem(tr("玩家"), 0u);
    for (const ThinkLevel& level : THINK_LEVELS) {
      box->addItem(tr("电脑 · %1").arg(QCoreApplication::translate("qingshi::ui::LevelMenu", level.caption)),
                   level.ms);
      box->setItemData(box->count() - 1, level.skill, SKILL_ROLE);
    }
    const Seat& seat = start.seats[static_cast<size_t>(p)];
    if (seat.computer) {
      // Levels of one think time differ by skill (新手 and 入门).
      int at = -1;
      // The search starts after the person line and needs both think time and skill to match.
      for (int i = 1; i < box->count() && at < 0; ++i)
        if (box->itemData(i).toUInt() == seat.think_ms && box->itemData(i, SKILL_ROLE).toInt() == seat.skill)
          at = i;
      if (at < 0) {  // a custom think time keeps its own line
        box->addItem(tr("电脑 · %1").arg(think_time_text(seat.think_ms)), seat.think_ms);
        box->setItemData(box->count() - 1, seat.skill, SKILL_ROLE);
        at = box->count() - 1;
      }
      box->setCurrentIndex(at);
    }
    // The name after a dot in the colour of the player's pieces.
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("seatLabel%1").arg(p));
    label->setTextFormat(Qt::RichText);
    // The name is escaped because the label renders rich text.
    label->setText(QStringLiteral("<span style=\"color:%1\">\u25CF</span> %2")
                       .arg(player_colour(p).name(), player_name(p).toHtmlEscaped()));
    form_->addRow(label, box);
    labels_[static_cast<size_t>(p)] = label;
    seat_boxes_[static_cast<size_t>(p)] = box;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("开始"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);  // Enter starts
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
  layout->addWidget(buttons);

  // Connected before set_mode, so a changed index already updates the rows; the call after it
  // covers a mode that leaves the index unchanged.
  connect(mode_box_, &QComboBox::currentIndexChanged, this, &NewGameDialog::show_rows);
  set_mode(start.mode);
  show_rows();
}

void NewGameDialog::set_mode(int mode) {
  const int at = mode_box_->findData(mode);
  // An unknown mode leaves the current choice.
  if (at >= 0) mode_box_->setCurrentIndex(at);
}

void NewGameDialog::show_rows() {
  const int mode = mode_box_->currentData().toInt();
  for (int p = 1; p <= MAX_PLAYERS; ++p)
    form_->setRowVisible(seat_boxes_[static_cast<size_t>(p)], plays_in(mode, p));
  // Shrinks the dialog to the rows left visible.
  adjustSize();
}

Seating NewGameDialog::seating() const {
  Seating s = default_seating(mode_box_->currentData().toInt());
  for (int p = 1; p <= MAX_PLAYERS; ++p) {
    const QComboBox* box = seat_boxes_[static_cast<size_t>(p)];
    const uint ms = box->currentData().toUInt();
    Seat& seat = s.seats[static_cast<size_t>(p)];
    seat.computer = ms != 0;
    // A person seat keeps the default seating's think time and skill.
    if (ms == 0) continue;
    seat.think_ms = ms;
    seat.skill = box->currentData(SKILL_ROLE).toInt();
  }
  return s;
}

}  // namespace qingshi::ui
