// The computer's think time and skill: the named levels of the 难度 submenu and
// the think-time box, which takes whole numbers of milliseconds only.
#pragma once

#include <QInputDialog>
#include <QMenu>
#include <QString>
#include <array>
#include <cstdint>

#include "ui/settings_file.h"

class QAction;
class QActionGroup;

namespace qingshi::ui {

struct ThinkLevel {
  const char* name;     // object name of its menu item
  const char* caption;  // the level's name, translated in LevelMenu's context; the menu adds the time
  uint32_t ms;
  int skill;  // 0..MAX_SKILL; below full strength the computer slips like a person
};

constexpr std::array<ThinkLevel, 6> THINK_LEVELS{{
    {"Level0", QT_TRANSLATE_NOOP("qingshi::ui::LevelMenu", "新手"), 20, 0},
    {"Level1", QT_TRANSLATE_NOOP("qingshi::ui::LevelMenu", "入门"), 20, MAX_SKILL},
    {"Level2", QT_TRANSLATE_NOOP("qingshi::ui::LevelMenu", "初级"), 100, MAX_SKILL},
    {"Level3", QT_TRANSLATE_NOOP("qingshi::ui::LevelMenu", "中级"), 500, MAX_SKILL},
    {"Level4", QT_TRANSLATE_NOOP("qingshi::ui::LevelMenu", "高级"), 2000, MAX_SKILL},
    {"Level5", QT_TRANSLATE_NOOP("qingshi::ui::LevelMenu", "大师"), 10000, MAX_SKILL},
}};

// The level of this think time and skill, -1 for a custom time.
int level_of(uint32_t ms, int skill = MAX_SKILL);

// "20 毫秒", "2 秒": a think time as the menu shows it.
QString think_time_text(uint32_t ms);

// The 难度 submenu ("LevelMenu", its entry in the Settings menu "miLevel"):
// the levels and 自定义… ("LevelCustom") as one exclusive group
// ("LevelGroup"); a custom time in force checks 自定义 and shows the time
// ("自定义 (750 毫秒)…"). Choosing a level or 自定义… only emits; the window
// sets the time and calls show_time.
class LevelMenu : public QMenu {
  Q_OBJECT

 public:
  explicit LevelMenu(QWidget* parent = nullptr);

  // Checks the level with this think time and skill; another time checks
  // 自定义 and shows the time on it.
  void show_time(uint32_t ms, int skill = MAX_SKILL);
  QActionGroup* group() const { return group_; }

 protected:
  void changeEvent(QEvent* event) override;

 signals:
  void levelChosen(uint32_t ms, int skill);
  void customRequested();

 private:
  void retranslate();

  QActionGroup* group_;
  std::array<QAction*, THINK_LEVELS.size()> levels_{};
  QAction* custom_ = nullptr;
  uint32_t custom_ms_ = 0;  // the custom time shown; 0 while a level is in force
};

// Why typed text is no think time, in one line that quotes it; empty when
// the input holds a valid time.
QString think_time_error_text(const ThinkTimeInput& input, const QString& typed);

// The think-time box ("ThinkTimeBox"): a text box that starts with the
// current time. OK with anything but a whole number from 1 to 3600000 shows
// the reason in a message box ("ThinkTimeError") and leaves the box open
// with the text selected; Cancel keeps the old time.
class ThinkTimeBox : public QInputDialog {
  Q_OBJECT

 public:
  ThinkTimeBox(uint32_t current_ms, QWidget* parent = nullptr);

  // The accepted time; meaningful after exec() returned Accepted.
  uint32_t value() const { return value_; }

  void done(int result) override;

 private:
  uint32_t value_;
};

}  // namespace qingshi::ui
