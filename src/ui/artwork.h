// Tool-bar icons and piece pictures, painted in code.
#pragma once

#include <QImage>
#include <array>

namespace qingshi::ui {

constexpr int ICON_SIZE = 16;
constexpr int PIECE_PICTURE_SIZE = 30;

// The 16 x 16 tool-bar icons, indexed as the commands use them: 0 star
// board, 1 star board marked 2, 2 monitor with a red screen, 3 monitor with a
// blue screen, 4 light bulb, 5 turning arrow, 6 hash sign, 7 right arrow,
// 8 stop sign, 9 arrow bending back to the left (undo), 10 arrow bending on
// to the right (redo).
constexpr int ICON_COUNT = 11;
constexpr int UNDO_ICON = 9;
constexpr int REDO_ICON = 10;
QImage tool_icon(int index);

// The 32 x 32 About-box icon (the star board) and the 16 x 16 glyph of its
// close button (a check mark).
constexpr int ABOUT_ICON_SIZE = 32;
QImage about_icon();
QImage close_glyph();

// The five 30 x 30 piece pictures on a transparent background: 0 and 2 blue
// balls, 1 orange, 3 green, 4 red.
using PiecePictures = std::array<QImage, 5>;
PiecePictures piece_pictures();

}  // namespace qingshi::ui
