#include "ui/game_texts.h"

namespace qingshi::ui {

QString player_name(int player) {
  switch (player) {
    case 1: return QStringLiteral("红方");
    case 2: return QStringLiteral("蓝方");
    case 3: return QStringLiteral("绿方");
    case 4: return QStringLiteral("朱方");
    default: return {};
  }
}

QString team_name(int team) { return team == 1 ? QStringLiteral("红蓝队") : team == 2 ? QStringLiteral("绿朱队") : QString(); }

QString to_move_text(int player) { return player_name(player) + QStringLiteral("走棋"); }

QString result_message(Result result) {
  switch (result) {
    case Result::Red: return player_name(1) + QStringLiteral("胜");
    case Result::Blue: return player_name(2) + QStringLiteral("胜");
    case Result::Team1: return team_name(1) + QStringLiteral("胜");
    case Result::Team2: return team_name(2) + QStringLiteral("胜");
    case Result::Draw: return QStringLiteral("和棋");
    case Result::None: break;
  }
  return {};
}

}  // namespace qingshi::ui
