// Tool-bar icons and piece pictures, painted in code.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRgb>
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
// Painted at `size` pixels (the drawing scaled from 16), so that a larger
// icon is drawn anew rather than enlarged.
QImage tool_icon(int index, int size = ICON_SIZE);
// The icon painted at each size a menu or tool bar asks for at the usual
// scale factors (16, 20, 24, 32, 40, 48 and 64 pixels).
QIcon tool_icon_set(int index);
// The program's icon: the star board at the sizes a window manager uses.
QIcon program_icon();

// The About box shows the program's icon at 32 x 32; its close button has
// a check mark, 16 x 16 (painted at `size`, and per size in the icon set).
constexpr int ABOUT_ICON_SIZE = 32;
QImage close_glyph(int size = ICON_SIZE);
QIcon close_glyph_set();

// The colour of player p (1..6): its pieces, the holes of its start
// triangle, its mark in the move list and the status bar. Red, blue, green,
// orange, purple and yellow, set apart by lightness as well as hue, so that
// they stay apart with red-green colour blindness (under a simulated
// deuteranopia every two differ by more than 20 in CIE Lab).
inline constexpr std::array<QRgb, 7> PLAYER_RGB = {
    qRgb(0, 0, 0),     qRgb(185, 25, 30),   qRgb(10, 85, 205),  qRgb(0, 150, 115),
    qRgb(235, 140, 0), qRgb(185, 120, 235), qRgb(250, 235, 70),
};
// Black for a number that is no player.
QColor player_colour(int player);

// The piece pictures on a transparent background, 30 x 30 at the board's
// first size: entry p is a ball in player p's colour (entry 0 is empty).
// They are painted for `size` logical pixels at the device size (size x
// ratio, rounded up) and carry the ratio, so a larger board or a finer
// screen gets new pictures, not enlarged ones.
using PiecePictures = std::array<QImage, 7>;
PiecePictures piece_pictures(qreal device_pixel_ratio = 1.0, int size = PIECE_PICTURE_SIZE);

}  // namespace qingshi::ui
