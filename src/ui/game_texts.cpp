/*
 * Builds the player, team, turn and result texts the window shows. Each text is looked up with
 * QCoreApplication::translate in the context qingshi::ui::GameTexts at call time, so the language
 * in force when a text is asked for decides its wording. QT_TRANSLATE_NOOP only marks a source
 * text for extraction; text() does the lookup.
 */
#include "ui/game_texts.h"

#include <QCoreApplication>

namespace qingshi::ui {

namespace {

QString text(const char* source) { return QCoreApplication::translate("qingshi::ui::GameTexts", source); }

}  // namespace

QString player_name(int player) {
  switch (player) {
    case 1: return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "红方"));
    case 2: return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "蓝方"));
    case 3: return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "绿方"));
    case 4:
      return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "橙方"));
    case 5:
      return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "紫方"));
    case 6:
      return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "黄方"));
    default: return {};
  }
}

QString team_name(int team) {
  if (team == 1) return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "红蓝队"));
  if (team == 2) return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "绿橙队"));
  return {};
}

QString to_move_text(int player) {
  return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "%1走棋")).arg(player_name(player));
}

QString result_message(Result result) {
  // One source text with a %1 serves every win. For the six single-winner results it is filled
  // with the name of winner_of's player, and for the team results with team_name(1) or
  // team_name(2).
  const char* const wins = QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "%1胜");
  switch (result) {
    case Result::Red:
    case Result::Blue:
    case Result::Green:
    case Result::Orange:
    case Result::Purple:
    case Result::Yellow:
      return text(wins).arg(player_name(winner_of(result)));
    case Result::Team1: return text(wins).arg(team_name(1));
    case Result::Team2: return text(wins).arg(team_name(2));
    case Result::Draw: return text(QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "和棋"));
    // Result::None leaves the switch and yields an empty string, as any unlisted value would.
    case Result::None: break;
  }
  return {};
}

QString game_over_text() { return text(GAME_OVER_TEXT); }

}  // namespace qingshi::ui
