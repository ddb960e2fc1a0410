/*
 * Converts moves and positions between game objects and text. parse_move takes the exact word
 * "pass", a free move split on '~', or a path split on '-', and play_move hands the result to the
 * matching Game call. Board text holds one digit per cell, and parse_position_text splits a
 * trailing side digit off before handing the cells to parse_board. Every parser reports through
 * fail(), so the caller's output argument is written only after every check has passed.
 * NotationFault::message() then words the fault data as one English line.
 */
#include "game/notation.h"

#include <algorithm>

#include "util/text.h"

namespace qingshi {

namespace {

// These are the blanks trimmed() strips and parse_position_text splits on; '\f' and '\v' are not
// among them.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Drops blanks from both ends of the view without copying, and an all-blank input yields an empty
// view.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A hole number 1..121 filling `text` (at most three digits).
int hole_number(std::string_view text) {
  // 0 marks a fault because no hole is numbered 0, and the three-digit cap keeps the sum far from
  // int overflow.
  if (text.empty() || text.size() > 3) return 0;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  // Leading zeros are accepted, so "007" reads as 7, while "0" and "122" both give 0.
  return v >= 1 && v <= NUM_CELLS ? v : 0;
}

// Fills every field and returns false, so a parser can record a fault and leave in one statement.
bool fail(NotationFault& fault, NotationError code, std::string_view text, std::string_view piece,
          int position) {
  fault.code = code;
  // Only a prefix of the text is ever shown; a huge one is not copied whole.
  fault.text = std::string(text.substr(0, 4 * QUOTE_LIMIT));
  fault.piece = std::string(piece.substr(0, 4 * QUOTE_LIMIT));
  fault.position = position;
  return false;
}

}  // namespace

// Move faults share the prefix built from `text`. Position faults word their own line, reading
// `position` as a count for PositionLength and as a 1-based index for PositionCharacter.
std::string NotationFault::message() const {
  const std::string move = quoted_input(text) + " is not a move: ";
  switch (code) {
    case NotationError::None:
      return "";
    case NotationError::EmptyHole:
      return move + "empty hole number";
    case NotationError::BadHole:
      return move + "hole " + quoted_input(piece) + " is not 1 to 121";
    case NotationError::OneHole:
      return move + "it needs at least two holes joined by '-', or 'pass'";
    case NotationError::LongPath:
      return move + "more holes than the board has";
    case NotationError::BadFreeMove:
      return move + "a free move is FROM~TO, holes 1 to 121";
    case NotationError::FreeMoveRefused:
      return move + "free moves (FROM~TO) are not taken here";
    case NotationError::PositionLength:
      return "a position is 'start', 'start4' or 121 characters 0-6, got " + std::to_string(position) +
             " characters";
    case NotationError::PositionCharacter:
      return "position character " + std::to_string(position) + " is " + quoted_input(piece) +
             ", expected 0-6";
    case NotationError::NoSide:
      return "position " + quoted_input(text) +
             " lacks the side to move: expected \"<121 characters> <side>\"";
    case NotationError::BadSide:
      return "position side " + quoted_input(piece) + " is not a player 1 to 6";
  }
  // Reached only for a code outside the enumerators, since every case returns.
  return "";
}

// ---- Moves ---------------------------------------------------------------------

std::string move_text(const GameMove& move) {
  // A free move writes its single destination. A normal move appends every landing hole, so from
  // 116 with path {103, 90} gives "116-103-90".
  if (move.kind == MoveKind::Pass) return "pass";
  std::string s = std::to_string(move.from);
  if (move.kind == MoveKind::Free) {
    s += '~';
    return s + std::to_string(move.to());
  }
  for (int8_t c : move.path) {
    s += '-';
    s += std::to_string(c);
  }
  return s;
}

// Checks run in a fixed order: the exact word "pass", then any '~', then the dash path. So
// "pass-1" is read as a path and fails as BadHole at index 1.
bool parse_move(std::string_view text, GameMove& move, NotationFault& fault, bool free_moves) {
  GameMove m;
  if (text == "pass") {
    m.kind = MoveKind::Pass;
    move = std::move(m);
    return true;
  }
  if (const size_t tilde = text.find('~'); tilde != std::string_view::npos) {
    // Refused before its halves are looked at, so even "x~y" reports FreeMoveRefused when free
    // moves are off.
    if (!free_moves) return fail(fault, NotationError::FreeMoveRefused, text, text, 0);
    const int from = hole_number(text.substr(0, tilde));
    const int to = hole_number(text.substr(tilde + 1));
    // Both faults quote the whole text, since the split does not tell which half was wrong.
    if (from == 0 || to == 0) return fail(fault, NotationError::BadFreeMove, text, text, 0);
    m.kind = MoveKind::Free;
    m.from = static_cast<int8_t>(from);
    m.path = {static_cast<int8_t>(to)};
    move = std::move(m);
    return true;
  }
  size_t start = 0;
  // index counts holes from 1, the start hole. For "116-103", part "116" sets from, part "103" is
  // pushed, and no further dash ends the loop.
  for (int index = 1;; ++index) {
    const size_t dash = text.find('-', start);
    // With no dash the npos length takes the rest of the text. A trailing or doubled dash yields
    // an empty part, so "116-" fails as EmptyHole at index 2.
    const std::string_view part = text.substr(start, dash == std::string_view::npos ? dash : dash - start);
    if (part.empty()) return fail(fault, NotationError::EmptyHole, text, part, index);
    const int hole = hole_number(part);
    if (hole == 0) return fail(fault, NotationError::BadHole, text, part, index);
    // Checked after the hole itself, so a bad hole is reported first; with 121 cells, index 123 is
    // the first refused.
    if (index > NUM_CELLS + 1) return fail(fault, NotationError::LongPath, text, part, index);
    if (index == 1)
      m.from = static_cast<int8_t>(hole);
    else
      m.path.push_back(static_cast<int8_t>(hole));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  // A lone hole such as "61" sets from but no path, so it is refused as OneHole.
  if (m.path.empty()) return fail(fault, NotationError::OneHole, text, text, 1);
  m.kind = MoveKind::Normal;
  move = std::move(m);
  return true;
}

// Normal breaks out of the switch, so the path call also serves any kind outside the enumerators.
Refusal play_move(Game& game, const GameMove& move) {
  switch (move.kind) {
    case MoveKind::Pass:
      return game.pass();
    case MoveKind::Free:
      return game.free_move(move.from, move.to());
    case MoveKind::Normal:
      break;
  }
  return game.play_path(move.from, move.path);
}

// ---- Positions -------------------------------------------------------------------

std::string board_text(const Board& board) {
  // Cell c is written at index c-1 as the digit '0' + board[c], since the board is indexed
  // 1..NUM_CELLS.
  std::string s(NUM_CELLS, '0');
  for (int c = 1; c <= NUM_CELLS; ++c) s[static_cast<size_t>(c - 1)] = static_cast<char>('0' + board[c]);
  return s;
}

bool parse_board(std::string_view text, Board& board, NotationFault& fault) {
  // Matched exactly, with no trimming, so " start" falls through to the length check.
  if (text == "start" || text == "start4") {
    board = start_board(text == "start" ? MODE_1V1 : MODE_2V2);
    return true;
  }
  // The length is clamped before the int cast so an oversized view cannot wrap the count.
  if (text.size() != NUM_CELLS)
    return fail(fault, NotationError::PositionLength, text, "",
                static_cast<int>(std::min<size_t>(text.size(), 1u << 30)));
  // The board is built locally, so a bad character at any cell leaves the caller's board
  // untouched.
  Board b{};
  for (int i = 0; i < NUM_CELLS; ++i) {
    const char ch = text[static_cast<size_t>(i)];
    if (ch < '0' || ch > '6')
      return fail(fault, NotationError::PositionCharacter, text, text.substr(i, 1), i + 1);
    b[i + 1] = static_cast<int8_t>(ch - '0');
  }
  board = b;
  return true;
}

// Returns only the English line on failure, and `board` stays untouched.
bool parse_board_text(std::string_view text, Board& board, std::string& error) {
  NotationFault fault;
  if (parse_board(text, board, fault)) return true;
  error = fault.message();
  return false;
}

std::string position_text(const Board& board, int side) {
  return board_text(board) + " " + std::to_string(side);
}

bool parse_position_text(std::string_view text, Board& board, int& side, NotationFault& fault,
                         int default_side) {
  // The last blank in the trimmed text splits off the side. For "start 2", the blank at index 5
  // leaves side "2", and "start" goes to parse_board.
  const std::string_view whole = trimmed(text);
  std::string_view cells = whole;
  int s = default_side;
  size_t blank = whole.size();
  for (size_t i = whole.size(); i-- > 0;)
    if (is_blank(whole[i])) {
      blank = i;
      break;
    }
  if (blank < whole.size()) {
    const std::string_view side_text = whole.substr(blank + 1);
    // The side must be exactly one digit 1..6, so "10" or "0" is BadSide even when a default
    // exists.
    if (side_text.size() != 1 || side_text[0] < '1' || side_text[0] > '6')
      return fail(fault, NotationError::BadSide, whole, side_text, 0);
    s = side_text[0] - '0';
    // Cells are trimmed again, so several blanks before the side are allowed.
    cells = trimmed(whole.substr(0, blank));
  } else if (default_side < 1 || default_side > 6) {
    return fail(fault, NotationError::NoSide, whole, "", 0);
  }
  Board b{};
  if (!parse_board(cells, b, fault)) return false;
  // Board and side are written together, and only after the board parses.
  board = b;
  side = s;
  return true;
}

}  // namespace qingshi
