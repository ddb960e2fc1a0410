// The Chinese names of the players and teams, and the texts the window shows
// for the side to move and the result, each in the language in force
// (translated in the context "qingshi::ui::GameTexts").
#pragma once

#include <QString>
#include <QtGlobal>

#include "game/game.h"

namespace qingshi::ui {

// Players by the colour of their pieces (player_colour): 红方 (1), 蓝方 (2),
// 绿方 (3), 橙方 (4), 紫方 (5), 黄方 (6); empty for a number that is no player.
QString player_name(int player);

// Team 1 (players 1 and 2) is 红蓝队, team 2 (players 3 and 4) 绿橙队.
QString team_name(int team);

// "蓝方走棋": whose move it is.
QString to_move_text(int player);

// "红方胜" ... "黄方胜" (the winner), "红蓝队胜", "绿橙队胜", "和棋"; empty for
// no result.
QString result_message(Result result);

// Shown where the side to move stood once the game has a result: the source
// text, and game_over_text() in the language in force.
inline const char* GAME_OVER_TEXT = QT_TRANSLATE_NOOP("qingshi::ui::GameTexts", "对局结束");
QString game_over_text();

}  // namespace qingshi::ui
