/*
 * Builds the level menu and the think-time box, and turns think times into menu text. LevelMenu
 * puts one checkable action for each THINK_LEVELS entry, plus a custom action, into one exclusive
 * group. Choosing an action emits levelChosen or customRequested, and the window then calls
 * show_time to set the check mark and the custom label. ThinkTimeBox folds full-width characters
 * to ASCII, parses the typed text in done() and stays open on bad input.
 */
#include "ui/think_time.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "util/text.h"

namespace qingshi::ui {

namespace {

// Full-width digits, signs and the ideographic space, as a Chinese input
// method types them, read as their ASCII forms.
QString ascii_forms(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // The full-width block sits at a fixed offset from ASCII '!' through '~': full-width '１'
    // (U+FF11) becomes '1' (U+0031).
    if (u >= 0xFF01 && u <= 0xFF5E)
      out += QChar(char16_t(u - 0xFF01 + 0x21));
    else if (u == 0x3000)
      out += QLatin1Char(' ');
    else
      out += c;
  }
  return out;
}

}  // namespace

int level_of(uint32_t ms, int skill) {
  // Both time and skill must match: 20 ms gives level 0 at skill 0 but level 1 at MAX_SKILL.
  for (size_t k = 0; k < THINK_LEVELS.size(); ++k)
    if (THINK_LEVELS[k].ms == ms && THINK_LEVELS[k].skill == skill) return static_cast<int>(k);
  return -1;
}

QString think_time_text(uint32_t ms) {
  // Whole seconds from 1000 ms up are shown in seconds: 2000 gives 2 秒, while 1500 and 500 stay in
  // milliseconds.
  if (ms >= 1000 && ms % 1000 == 0)
    return QCoreApplication::translate("qingshi::ui::LevelMenu", "%1 秒").arg(ms / 1000);
  return QCoreApplication::translate("qingshi::ui::LevelMenu", "%1 毫秒").arg(ms);
}

LevelMenu::LevelMenu(QWidget* parent) : QMenu(parent), group_(new QActionGroup(this)) {
  setObjectName("LevelMenu");
  menuAction()->setObjectName("miLevel");
  group_->setObjectName("LevelGroup");
  group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  for (size_t k = 0; k < THINK_LEVELS.size(); ++k) {
    const ThinkLevel& level = THINK_LEVELS[k];
    QAction* a = addAction(QString());
    a->setObjectName(level.name);
    a->setCheckable(true);
    group_->addAction(a);
    levels_[k] = a;
    // Time and skill are captured by value, so each action emits its own level.
    const uint32_t ms = level.ms;
    const int skill = level.skill;
    connect(a, &QAction::triggered, this, [this, ms, skill] { emit levelChosen(ms, skill); });
  }
  addSeparator();
  custom_ = addAction(QString());
  custom_->setObjectName("LevelCustom");
  custom_->setCheckable(true);
  // The custom action joins the same group, so checking it clears the check on every level.
  group_->addAction(custom_);
  connect(custom_, &QAction::triggered, this, &LevelMenu::customRequested);
  retranslate();
}

void LevelMenu::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QMenu::changeEvent(event);
}

void LevelMenu::retranslate() {
  setTitle(tr("难度(&D)"));
  for (size_t k = 0; k < THINK_LEVELS.size(); ++k)
    levels_[k]->setText(
        QStringLiteral("%1 (%2)").arg(tr(THINK_LEVELS[k].caption), think_time_text(THINK_LEVELS[k].ms)));
  // A custom_ms_ of 0 means no custom time is in force, so the label shows no time.
  custom_->setText(custom_ms_ == 0 ? tr("自定义…") : tr("自定义 (%1)…").arg(think_time_text(custom_ms_)));
}

void LevelMenu::show_time(uint32_t ms, int skill) {
  const int level = level_of(ms, skill);
  // An exclusive group lets a check mark go only when set from code.
  for (size_t k = 0; k < levels_.size(); ++k) levels_[k]->setChecked(static_cast<int>(k) == level);
  custom_->setChecked(level < 0);
  // The custom time is stored so that retranslate can show it again on the custom label after a
  // language change.
  custom_ms_ = level < 0 ? ms : 0;
  retranslate();
}

QString think_time_error_text(const ThinkTimeInput& input, const QString& typed) {
  const QString quoted = QString::fromStdString(quoted_input(typed.toStdString()));
  // Builds the accepted range from the stored-time limits; each message includes it.
  const QString range = QCoreApplication::translate("qingshi::ui::ThinkTimeBox", "%1 到 %2")
                            .arg(MIN_STORED_THINK_TIME)
                            .arg(MAX_STORED_THINK_TIME);
  switch (input.error) {
    case ThinkTimeError::None:
      return {};
    case ThinkTimeError::Empty:
      return QCoreApplication::translate("qingshi::ui::ThinkTimeBox", "请输入思考时间：%1 之间的整数(毫秒)。")
          .arg(range);
    case ThinkTimeError::NotWholeNumber:
      return QCoreApplication::translate("qingshi::ui::ThinkTimeBox",
                                         "%1 不是整数：请输入 %2 之间的整数(毫秒)。")
          .arg(quoted, range);
    case ThinkTimeError::OutOfRange:
      return QCoreApplication::translate("qingshi::ui::ThinkTimeBox",
                                         "%1 超出范围：思考时间须为 %2 毫秒(一小时)。")
          .arg(quoted, range);
  }
  // Reached only for a value outside the listed errors.
  return {};
}

ThinkTimeBox::ThinkTimeBox(uint32_t current_ms, QWidget* parent) : QInputDialog(parent), value_(current_ms) {
  setObjectName("ThinkTimeBox");
  setWindowTitle(tr("设置"));
  setLabelText(tr("请输入电脑的思考时间(单位:毫秒)，\n思考时间越长电脑水平越高。"));
  // Text mode lets any typed text reach done(), where it is parsed and explained.
  setInputMode(QInputDialog::TextInput);
  setTextValue(QString::number(current_ms));
}

void ThinkTimeBox::done(int result) {
  if (result == QDialog::Accepted) {
    const QString typed = textValue();
    // Full-width digits from an input method are folded first, but the message still quotes the
    // text as it was typed.
    const ThinkTimeInput input = parse_think_time_input(ascii_forms(typed).toStdString());
    if (input.error != ThinkTimeError::None) {
      QMessageBox message(QMessageBox::Warning, tr("设置"), think_time_error_text(input, typed),
                          QMessageBox::Ok, this);
      message.setObjectName("ThinkTimeError");
      message.exec();
      // The box stays open for a correction; Cancel keeps the old time.
      if (auto* edit = findChild<QLineEdit*>()) {
        edit->setFocus();
        edit->selectAll();
      }
      // Returning without calling the base class keeps the dialog open.
      return;
    }
    // value_ changes only on a valid OK. Cancel goes straight to the base class and keeps the time
    // that was passed in.
    value_ = input.ms;
  }
  QInputDialog::done(result);
}

}  // namespace qingshi::ui
