// The board picture: cell-to-pixel mapping, the full repaint into an
// off-screen image, the pieces and the blinking start-triangle rings. Plain
// functions of what a picture is made from; the board widget calls them.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

#include "board/cells.h"
#include "board/rules.h"
#include "ui/artwork.h"

class QPainter;

namespace qingshi::ui {

// A 0x00BBGGRR colour value as a QColor.
QColor win_colour(uint32_t bgr);

// Player p's colour (player_colour) as a 0x00BBGGRR value.
uint32_t player_bgr(int player);
// The 0x00BBGGRR colour of the holes of a zone: a start triangle's holes in
// the colour of the player starting there, the centre's in zone_colour[6].
uint32_t hole_colour(int zone);

// A move the engine holds for best; (0, 0) when there is none.
struct HintMove {
  int from = 0;
  int to = 0;
};

// The last move drawn on the board: where it started and the holes it landed
// on in order (one for a step). The picture marks its path: a line through
// `from` and each hole landed on.
struct LastMove {
  int from = 0;
  std::vector<int8_t> path;
  int to() const { return path.empty() ? 0 : path.back(); }
  bool empty() const { return from == 0 || to() == 0; }
};

// Sizes of the board in a paint box of width x height pixels, in extended
// precision.
struct BoardScale {
  BoardScale(int width, int height);
  int width, height;
  long double extent;  // the top and bottom hole centres are 8 / 9.2 of it apart
  long double step;    // distance between neighbouring hole centres
  long double base;    // step / sqrt(3)
  long double hole_radius;
  long double piece_radius;  // also the hit radius
};

// The side of the piece pictures for this scale: the piece's diameter 2 R,
// truncated (30 at the board's first size).
int piece_picture_size(const BoardScale& scale);

// Pixel centre of the hole in which the view shows `cell`, after turning the
// board `rotation` times with rotate60.
QPoint cell_centre(int cell, int rotation, int width, int height);

// Everything one picture is made from.
struct BoardState {
  Board board{};
  int side_to_move = 2;
  int rotation = 0;
  int selected = 0;
  LastMove last_move;
  HintMove hint;
  // The engine's better move of an analysed ply, dashed over the board.
  LastMove best_path;
  bool show_numbers = false;
  JumpRule rule = FAR_JUMP_RULE;
};

// Colours of the picture (0x00BBGGRR).
constexpr uint32_t BACKGROUND_COLOUR = 0xA06050;
constexpr uint32_t LAST_MOVE_COLOUR = 0x00FF00;
constexpr uint32_t HINT_COLOUR = 0x0000FF;
constexpr uint32_t BEST_PATH_COLOUR = 0x00D7FF;  // gold
constexpr uint32_t DEST_COLOUR = 0x0000FF;
constexpr uint32_t SELECTION_COLOUR = 0xFFFFFF;
constexpr uint32_t BLINK_MASK = 0x777777;

// The pixels of a picture of `size` logical pixels at a device-pixel ratio:
// each side multiplied and rounded up (at least 1).
QSize device_size(QSize size, qreal device_pixel_ratio);

// Draws the whole picture into a fresh W x H image. At a device-pixel ratio
// above 1 the image has W x ratio by H x ratio pixels (rounded up) and
// carries the ratio: everything is drawn in the same logical places, at the
// device's resolution.
QImage render_board(const BoardState& state, const PiecePictures& imgs, QSize size, const QFont& numbers_font,
                    qreal device_pixel_ratio = 1.0);

// Draws one cell's piece, and the selection mark if the cell is selected,
// with the pen width the painter already holds.
void draw_piece(QPainter& canvas, int cell, const BoardState& state, const PiecePictures& imgs,
                const BoardScale& scale);

// One blink ring: a hole outline in the given colour.
struct Ring {
  int cell;
  uint32_t colour;
};

// The rings of the start triangle of `player` for one blink phase.
std::vector<Ring> blink_rings(int player, bool light);

// Draws rings straight onto a painter (pen width 3, no fill).
void draw_rings(QPainter& canvas, const std::vector<Ring>& rings, int rotation, QSize size);

// A message over the picture: large bold white text on a dark, translucent
// box in the middle of the board, in the painter's font family; 36 pixels,
// smaller when the text would not fit the board's width.
void draw_banner(QPainter& canvas, QSize size, const QString& text);

}  // namespace qingshi::ui
