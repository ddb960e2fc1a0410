/*
 * Writes and reads game records: [Name "value"] tag lines, an optional game comment, then numbered
 * moves with glyphs and {comments}. Reading runs in stages, each stopping at its first fault. It
 * checks size and UTF-8 first, and Scanner then splits the text into tags and tokens. take_tags
 * checks tag names and values, and a Game is set up from the Position or Mode tag. Finally Replay
 * plays each move token, attaching comments and glyphs as RecordTags notes. write_record emits the
 * same layout, and every fault is a RecordError carrying a line, message, code, ply and offending
 * piece.
 */
#include "game/record.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "game/notation.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace qingshi {

namespace {

// Moves wrap before a line would pass this width, but an item longer than it still goes whole on
// its own line.
constexpr size_t LINE_WIDTH = 79;

// What a user wrote, quoted on one line and cut short when long.
std::string quoted(std::string_view text) { return quoted_input(text); }

// ASCII control bytes and DEL: take_tags refuses them in tag values, and the writer turns them
// into spaces.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A tag value as written: one line, UTF-8, quotes and backslashes escaped.
std::string escaped_tag_value(std::string_view value) {
  // Walks whole UTF-8 sequences and writes '?' for a byte that starts none. Control bytes such as
  // a newline become spaces, which keeps the tag on the single line tag_line requires.
  std::string out;
  while (!value.empty()) {
    const size_t n = utf8_sequence(value);
    const auto c = static_cast<unsigned char>(value[0]);
    if (n == 0) {
      out += '?';
      value.remove_prefix(1);
      continue;
    }
    // Only '"' and '\' are escaped, the two escapes tag_line accepts.
    if (c == '"' || c == '\\') out += '\\';
    out.append(is_control(c) ? " " : std::string(value.substr(0, n)));
    value.remove_prefix(n);
  }
  return out;
}

// A comment as written between braces: '}' becomes ')', bytes that are not
// UTF-8 '?'.
std::string comment_text(std::string_view text) {
  // '}' is replaced because the scanner ends a comment at its first '}' with no escape, so "a}b"
  // is written as "a)b".
  std::string out;
  while (!text.empty()) {
    const size_t n = utf8_sequence(text);
    if (n == 0) {
      out += '?';
      text.remove_prefix(1);
      continue;
    }
    out.append(text[0] == '}' ? ")" : std::string(text.substr(0, n)));
    text.remove_prefix(n);
  }
  return out;
}

const char* mode_text(int mode) { return mode_name(mode); }

// A player's win in the modes it plays in alone, a team's in 2v2.
bool result_fits_mode(Result r, int mode) {
  // A nonzero winner is a single player's win, which fits any mode but 2v2 in which that player
  // plays. Team results fit only 2v2, and anything else, such as a draw, fits every mode.
  if (const int p = winner_of(r)) return mode != MODE_2V2 && plays_in(mode, p);
  if (r == Result::Team1 || r == Result::Team2) return mode == MODE_2V2;
  return true;
}

// ---- Reading ------------------------------------------------------------------

struct Token {
  // A view into the record text, valid only while that text lives.
  std::string_view text;
  // The line the token starts on.
  int line;
  bool comment = false;  // the text between braces
};

struct Tag {
  std::string name;
  std::string value;
  int line;
};

enum class TagName {
  Event,
  Site,
  Date,
  Round,
  Red,
  Blue,
  Player3,
  Player4,
  Player5,
  Player6,
  Rule,
  Mode,
  Result,
  Position
};

// Searched by take_tags, whose seen flags share these indices, so each name is accepted once.
constexpr std::array<std::pair<const char*, TagName>, 14> TAG_NAMES = {{
    {"Event", TagName::Event},
    {"Site", TagName::Site},
    {"Date", TagName::Date},
    {"Round", TagName::Round},
    {"Red", TagName::Red},
    {"Blue", TagName::Blue},
    {"Player3", TagName::Player3},
    {"Player4", TagName::Player4},
    {"Player5", TagName::Player5},
    {"Player6", TagName::Player6},
    {"Rule", TagName::Rule},
    {"Mode", TagName::Mode},
    {"Result", TagName::Result},
    {"Position", TagName::Position},
}};

// Splits a record into tag lines, move tokens and comments, dropping lines
// that start with '#'.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Makes one pass over the text. A '#' skips the line only when nothing but blanks precede it;
  // elsewhere it belongs to a token. Comments become flagged tokens, so they keep their place
  // among the moves.
  bool run(std::vector<Tag>& tags, std::vector<Token>& tokens, RecordError& error) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        // Set at every newline and cleared by the first non-blank, which is how a '#' is known to
        // open its line.
        line_start_ = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
        continue;
      }
      const bool at_line_start = line_start_;
      line_start_ = false;
      if (c == '#' && at_line_start) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '{') {
        const size_t close = text_.find('}', pos_);
        if (close == std::string_view::npos)
          return fail(error, line_, "comment not closed: '{' without '}'", RecordFault::Comment);
        // The token holds the comment without its braces. line_ then advances past every newline
        // inside, so later tokens get their true line.
        tokens.push_back({text_.substr(pos_ + 1, close - pos_ - 1), line_, true});
        for (size_t i = pos_; i < close; ++i) line_ += text_[i] == '\n';
        pos_ = close + 1;
      } else if (c == '}') {
        // A '}' reaches here only outside a comment, since a comment's own '}' is consumed with
        // it.
        return fail(error, line_, "'}' without '{'", RecordFault::Comment);
      } else if (c == '[') {
        // Comments may precede a tag line, but any move token may not, so "1. 61-80 [Event \"x\"]"
        // fails at the '['.
        for (const Token& t : tokens)
          if (!t.comment) return fail(error, line_, "tag line after the moves");
        Tag tag;
        if (!tag_line(tag, error)) return false;
        tags.push_back(std::move(tag));
      } else {
        const size_t start = pos_;
        while (pos_ < text_.size() && !ends_token(text_[pos_])) ++pos_;
        // Tokens end at blanks, braces or '[', so "61-80{ok}" splits into a move and a comment.
        tokens.push_back({text_.substr(start, pos_ - start), line_});
      }
    }
    return true;
  }

 private:
  static bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }

  static bool ends_token(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '{' || c == '}' ||
           c == '[';
  }

  // TagLine is the default code because most scanner faults come from tag_line, and the ply stays
  // 0 since no move is involved.
  bool fail(RecordError& error, int line, std::string message, RecordFault code = RecordFault::TagLine,
            std::string piece = {}) {
    error = {line, std::move(message), code, 0, std::move(piece)};
    return false;
  }

  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  // [Name "value"] on one line.
  bool tag_line(Tag& tag, RecordError& error) {
    // Starts on the '['. The name of letters, digits and '_' must not be empty, and the value may
    // not cross a newline. For [Event "a\"b"], the name is Event and the value is a"b.
    tag.line = line_;
    ++pos_;  // '['
    skip_blanks();
    const size_t name_start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    tag.name = std::string(text_.substr(name_start, pos_ - name_start));
    if (tag.name.empty()) return fail(error, line_, "tag line without a name: expected [Name \"value\"]");
    skip_blanks();
    if (pos_ >= text_.size() || text_[pos_] != '"')
      return fail(error, line_,
                  "tag " + quoted(tag.name) + " without a quoted value: expected [Name \"value\"]",
                  RecordFault::TagLine, tag.name);
    ++pos_;
    for (;;) {
      // Reaching a newline or the end inside the quotes is a fault, which keeps each tag on one
      // line.
      if (pos_ >= text_.size() || text_[pos_] == '\n')
        return fail(error, line_, "value of tag " + quoted(tag.name) + " not closed on its line",
                    RecordFault::TagLine, tag.name);
      const char c = text_[pos_++];
      if (c == '"') break;
      if (c == '\\') {
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\'))
          return fail(error, line_,
                      "value of tag " + quoted(tag.name) + " has a backslash not followed by '\"' or '\\'",
                      RecordFault::TagLine, tag.name);
        tag.value += text_[pos_++];
        continue;
      }
      tag.value += c;
    }
    // Blanks may precede ']', but nothing else may; anything after ']' is scanned as ordinary
    // input.
    skip_blanks();
    if (pos_ >= text_.size() || text_[pos_] != ']')
      return fail(error, line_, "tag " + quoted(tag.name) + " not closed: expected ']' after the value",
                  RecordFault::TagLine, tag.name);
    ++pos_;
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool line_start_ = true;  // only blanks since the start of the line
};

// A decimal number of at most `max_digits` digits filling `text`.
std::optional<int> small_number(std::string_view text, size_t max_digits) {
  // Gives nothing for empty, over-long or non-digit text, and the digit cap keeps the value within
  // int.
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Replays the tokens of the move text on `game`.
class Replay {
 public:
  // The game must already be set up with its mode. Comments and notes go to tags_, and the first
  // fault goes to error_.
  Replay(Game& game, RecordTags& tags, RecordError& error) : game_(game), tags_(tags), error_(error) {}

  bool run(const std::vector<Token>& tokens) {
    // group_ is the plies per move number, so numbers come every three plies in a three-player
    // game.
    group_ = player_count(game_.mode());
    for (const Token& t : tokens) {
      std::string_view text = t.text;
      if (t.comment) {
        add_comment(text);
        // A comment closes the glyph window of the move before it.
        glyph_ply_ = -1;
        continue;
      }
      if (is_move_glyph(text)) {
        if (!glyph(text, t.line)) return false;
        continue;
      }
      // "N." and "N.move" alike.
      size_t digits = 0;
      while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
      // A digit run followed by '.' is a move number, and any rest of the token is read as a move.
      // So "12.61-80" is number 12 then a move, while "61-80" has no dot and goes straight to
      // move().
      if (digits > 0 && digits < text.size() && text[digits] == '.') {
        glyph_ply_ = -1;
        if (!number(text.substr(0, digits + 1), t.line)) return false;
        text.remove_prefix(digits + 1);
        if (text.empty()) continue;
      }
      if (!move(text, t.line)) return false;
    }
    return true;
  }

 private:
  bool fail(int line, std::string message, RecordFault code, std::string_view piece, int ply = 0) {
    error_ = {line, std::move(message), code, ply, std::string(piece)};
    return false;
  }

  int plies() const { return static_cast<int>(game_.moves().size()); }

  // The expected number is plies/group_ + 1, so in 1v1 after 4 plies the next must be "3.". A
  // number is refused in mid-group and, through numbered_ply_, a second time at one ply count.
  bool number(std::string_view text, int line) {
    const std::optional<int> n = small_number(text.substr(0, text.size() - 1), 9);
    const int expected = plies() / group_ + 1;
    if (plies() % group_ != 0)
      return fail(line,
                  "broken number " + quoted(text) + ": a number stands only before the first move of a " +
                      std::to_string(group_) + "-ply group",
                  RecordFault::BadNumber, text);
    if (numbered_ply_ == plies())
      return fail(line, "broken number " + quoted(text) + ": a second number here", RecordFault::BadNumber,
                  text);
    if (!n || *n != expected)
      return fail(line, "broken number " + quoted(text) + ", expected '" + std::to_string(expected) + ".'",
                  RecordFault::BadNumber, text);
    numbered_ply_ = plies();
    return true;
  }

  // The note of the last move read, made when needed.
  MoveNote& last_note() {
    // Notes grow lazily to one per ply played, so the list may stay shorter than the moves.
    // Callers need plies() > 0, since index plies()-1 is used.
    if (tags_.notes.size() < static_cast<size_t>(plies())) tags_.notes.resize(static_cast<size_t>(plies()));
    return tags_.notes[static_cast<size_t>(plies()) - 1];
  }

  void add_comment(std::string_view text) {
    if (text.empty()) return;
    // A comment before any move goes to the game comment and later ones to the last move's note,
    // several joined by one space.
    std::string& to = plies() == 0 ? tags_.comment : last_note().comment;
    if (!to.empty()) to += ' ';
    to += text;
  }

  // A glyph stands right after its move: no number, comment or other glyph between.
  bool glyph(std::string_view text, int line) {
    // glyph_ply_ equals plies() only right after move() succeeds, so a glyph after a number or
    // comment, as in "61-80 {c} !", is refused.
    if (plies() == 0 || glyph_ply_ != plies())
      return fail(line, "glyph " + quoted(text) + " not right after a move", RecordFault::BadGlyph, text);
    MoveNote& note = last_note();
    if (!note.glyph.empty())
      return fail(line, "a second glyph " + quoted(text) + " for one move", RecordFault::BadGlyph, text);
    note.glyph = std::string(text);
    return true;
  }

  bool move(std::string_view text, int line) {
    // Checked before parsing, so an over-long record stops at its first extra move.
    if (plies() >= MAX_RECORD_PLIES)
      return fail(line, "more than " + std::to_string(MAX_RECORD_PLIES) + " moves", RecordFault::TooManyMoves,
                  {});
    // A glyph written onto the move: "61-80??".
    size_t marks = 0;
    // Counts trailing '!' and '?'. A token of marks only is left whole and then fails as a move.
    while (marks < text.size() && (text[text.size() - 1 - marks] == '!' || text[text.size() - 1 - marks] == '?'))
      ++marks;
    const std::string_view suffix = text.substr(text.size() - marks);
    const bool has_glyph = marks > 0 && marks < text.size();
    if (has_glyph) {
      if (!is_move_glyph(suffix))
        return fail(line, "unknown glyph " + quoted(suffix) + " after a move", RecordFault::BadGlyph, suffix);
      text.remove_suffix(marks);
    }
    GameMove m;
    NotationFault fault;
    if (!parse_move(text, m, fault))
      return fail(line, fault.message(), RecordFault::BadMoveText, text, plies() + 1);
    const Refusal r = play_move(game_, m);
    if (r != Refusal::None)
      return fail(line, "move " + std::to_string(plies() + 1) + " " + quoted(text) + ": " + refusal_text(r),
                  RecordFault::IllegalMove, text, plies() + 1);
    // Recording the ply count opens the window for a glyph token right after this move.
    glyph_ply_ = plies();
    if (has_glyph) return glyph(suffix, line);
    return true;
  }

  Game& game_;
  RecordTags& tags_;
  RecordError& error_;
  int glyph_ply_ = -1;  // a glyph may follow while the game has this many plies
  // Plies per move number, reset from the mode at the start of run.
  int group_ = 2;
  // The ply count at the last number read.
  int numbered_ply_ = -1;
};

// The tag values that shape the game, checked.
struct GameTags {
  // Empty when the tag is absent, in which case read_record falls back to default_near_jump.
  std::optional<bool> near_jump;
  std::optional<int> mode;
  // Tag lines are kept for faults found later, once the game is set up.
  int mode_line = 0;
  std::optional<Result> result;
  int result_line = 0;
  std::optional<std::pair<Board, int>> position;
  int position_line = 0;
};

// Each name must be known and appear once, and each value must be UTF-8 without control
// characters. Plain text tags go straight to `out`, while Rule, Mode, Result and Position are
// parsed into game_tags for read_record to check against the game.
bool take_tags(const std::vector<Tag>& tags, RecordTags& out, GameTags& game_tags, RecordError& error) {
  std::array<bool, TAG_NAMES.size()> seen{};
  for (const Tag& tag : tags) {
    auto fail = [&](std::string message) {
      error = {tag.line, std::move(message), RecordFault::BadTag, 0, tag.name};
      return false;
    };
    size_t index = 0;
    while (index < TAG_NAMES.size() && tag.name != TAG_NAMES[index].first) ++index;
    if (index == TAG_NAMES.size()) return fail("unknown tag " + quoted(tag.name));
    if (seen[index]) return fail("tag " + tag.name + " given twice");
    seen[index] = true;
    std::string_view v = tag.value;
    // Steps sequence by sequence, so only the first byte of each is tested as a control character.
    for (size_t i = 0; i < v.size();) {
      const size_t n = utf8_sequence(v.substr(i));
      if (n == 0) return fail("value of tag " + tag.name + " is not UTF-8 text");
      if (is_control(static_cast<unsigned char>(v[i])))
        return fail("value of tag " + tag.name + " holds a control character");
      i += n;
    }
    switch (TAG_NAMES[index].second) {
      case TagName::Event: out.event = tag.value; break;
      case TagName::Site: out.site = tag.value; break;
      case TagName::Date: out.date = tag.value; break;
      case TagName::Round: out.round = tag.value; break;
      case TagName::Red: out.red = tag.value; break;
      case TagName::Blue: out.blue = tag.value; break;
      case TagName::Player3: out.player3 = tag.value; break;
      case TagName::Player4: out.player4 = tag.value; break;
      case TagName::Player5: out.player5 = tag.value; break;
      case TagName::Player6: out.player6 = tag.value; break;
      case TagName::Rule:
        if (v != "far" && v != "near") return fail("unknown Rule value " + quoted(v) + ", expected far or near");
        game_tags.near_jump = v == "near";
        break;
      case TagName::Mode:
        // parse_mode gives 0 for an unknown name.
        if (parse_mode(v) == 0)
          return fail("unknown Mode value " + quoted(v) + ", expected 1v1, 2v2, 3p, 4p or 6p");
        game_tags.mode = parse_mode(v);
        game_tags.mode_line = tag.line;
        break;
      case TagName::Result: {
        Result r;
        if (!parse_result_text(v, r))
          return fail("unknown Result value " + quoted(v) +
                      ", expected red, blue, green, orange, purple, yellow, team1, team2, draw or *");
        game_tags.result = r;
        game_tags.result_line = tag.line;
        break;
      }
      case TagName::Position: {
        Board board{};
        int side = 0;
        NotationFault fault;
        // No default side is passed, so a Position must state its side. fail() sets BadTag, which
        // is then replaced by BadPosition.
        if (!parse_position_text(v, board, side, fault)) {
          fail("Position: " + fault.message());
          error.code = RecordFault::BadPosition;
          return false;
        }
        game_tags.position = std::make_pair(board, side);
        game_tags.position_line = tag.line;
        break;
      }
    }
  }
  return true;
}

}  // namespace

std::string RecordError::text() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

bool is_move_glyph(std::string_view text) {
  return text == "!" || text == "?" || text == "!!" || text == "??" || text == "!?" || text == "?!";
}

bool parse_result_text(std::string_view text, Result& result) {
  // Compares against result_text of each result, so reading accepts the words the writer produces.
  for (Result r : {Result::None, Result::Red, Result::Blue, Result::Green, Result::Orange, Result::Purple,
                   Result::Yellow, Result::Team1, Result::Team2, Result::Draw})
    if (text == result_text(r)) {
      result = r;
      return true;
    }
  return false;
}

std::string write_record(const Game& game, const RecordTags& tags) {
  std::string out;
  auto tag = [&out](const char* name, std::string_view value) {
    out += '[';
    out += name;
    out += " \"";
    out += escaped_tag_value(value);
    out += "\"]\n";
  };
  const int mode = game.mode();
  const int end = static_cast<int>(game.moves().size());
  // A result reached on the board takes precedence; tags.result is used only when there is none
  // and it fits the mode.
  Result result = game.result_at(end);
  if (result == Result::None && result_fits_mode(tags.result, mode)) result = tags.result;

  // Event, Date, Red, Blue, Rule, Mode and Result are written even when empty. Site and Round are
  // written only when set.
  tag("Event", tags.event);
  if (!tags.site.empty()) tag("Site", tags.site);
  tag("Date", tags.date);
  if (!tags.round.empty()) tag("Round", tags.round);
  tag("Red", tags.red);
  tag("Blue", tags.blue);
  const std::string* others[] = {&tags.player3, &tags.player4, &tags.player5, &tags.player6};
  const char* other_names[] = {"Player3", "Player4", "Player5", "Player6"};
  for (int p = 3; p <= 6; ++p)
    if (plays_in(mode, p) || !others[p - 3]->empty()) tag(other_names[p - 3], *others[p - 3]);
  tag("Rule", game.near_jump() ? "near" : "far");
  tag("Mode", mode_text(mode));
  tag("Result", result_text(result));
  // Position is written only when the game did not start from the start layout.
  if (!game.from_start_layout())
    tag("Position", position_text(game.board_at(0), game.side_at(0)));
  out += '\n';
  if (!tags.comment.empty()) out += "{" + comment_text(tags.comment) + "}\n";

  // The moves, wrapped; a group's number stays with its first move.
  const int group = player_count(mode);
  size_t line_length = 0;
  for (int k = 0; k < end; ++k) {
    std::string item;
    // A number opens every group, so with three players plies 0, 3 and 6 get "1. ", "2. " and "3.
    // ".
    if (k % group == 0) item = std::to_string(k / group + 1) + ". ";
    item += move_text(game.moves()[static_cast<size_t>(k)]);
    // Notes may be shorter than the moves, and moves past their end carry no glyph or comment.
    if (static_cast<size_t>(k) < tags.notes.size()) {
      const MoveNote& note = tags.notes[static_cast<size_t>(k)];
      if (is_move_glyph(note.glyph)) item += note.glyph;
      if (!note.comment.empty()) item += " {" + comment_text(note.comment) + "}";
    }
    // A break replaces the space when the item would pass LINE_WIDTH. Items stay whole, so a
    // number never parts from its move.
    if (line_length > 0 && line_length + 1 + item.size() > LINE_WIDTH) {
      out += '\n';
      line_length = 0;
    } else if (line_length > 0) {
      out += ' ';
      ++line_length;
    }
    out += item;
    line_length += item.size();
  }
  if (line_length > 0) out += '\n';
  return out;
}

// Nothing reaches `out` or `tags` until every stage passes. A Position tag decides the mode from
// its pieces, and a Mode tag must then agree; otherwise Mode, or 1v1, starts a new game. Result is
// checked against the mode before the moves and against the reached result after them.
bool read_record(std::string_view text, Game& out, RecordTags& tags, RecordError& error, bool default_near_jump) {
  if (text.size() > MAX_RECORD_BYTES) {
    error = {0,
             "the record is larger than " + std::to_string(MAX_RECORD_BYTES >> 20) + " MiB",
             RecordFault::TooLarge,
             0,
             {}};
    return false;
  }
  std::string problem;
  int bad_line = 0;
  if (!check_utf8_text(text, problem, bad_line)) {
    error = {bad_line, "the record is not UTF-8 text" + problem, RecordFault::NotText, 0, {}};
    return false;
  }
  std::vector<Tag> tag_lines;
  std::vector<Token> tokens;
  if (!Scanner(text).run(tag_lines, tokens, error)) return false;
  RecordTags read_tags;
  GameTags game_tags;
  if (!take_tags(tag_lines, read_tags, game_tags, error)) return false;

  Game game;
  game.set_near_jump(game_tags.near_jump.value_or(default_near_jump));
  const int mode = game_tags.mode.value_or(MODE_1V1);
  if (game_tags.position) {
    std::string why;
    // The pieces name the mode; a Mode tag of 4p makes four players 4p.
    const int asked = game_tags.mode == MODE_4P ? MODE_4P : 0;
    if (!game.set_position(game_tags.position->first, game_tags.position->second, asked, why)) {
      error = {game_tags.position_line, "Position: " + why, RecordFault::BadPosition, 0, "Position"};
      return false;
    }
    if (game_tags.mode && game.mode() != mode) {
      error = {game_tags.mode_line,
               std::string("Mode ") + mode_text(mode) + " does not match the Position, a " +
                   mode_text(game.mode()) + " game",
               RecordFault::Mismatch, 0, "Mode"};
      return false;
    }
  } else {
    game.new_game(mode);
  }
  if (game_tags.result && !result_fits_mode(*game_tags.result, game.mode())) {
    error = {game_tags.result_line,
             std::string("Result ") + result_text(*game_tags.result) + " is no result of a " +
                 mode_text(game.mode()) + " game",
             RecordFault::Mismatch, 0, "Result"};
    return false;
  }

  // Replay fills read_tags, and the trailing notes equal to an empty MoveNote are then dropped.
  if (!Replay(game, read_tags, error).run(tokens)) return false;
  while (!read_tags.notes.empty() && read_tags.notes.back() == MoveNote{}) read_tags.notes.pop_back();

  const Result reached = game.result();
  if (game_tags.result) {
    if (reached != Result::None && *game_tags.result != reached) {
      error = {game_tags.result_line,
               std::string("Result ") + result_text(*game_tags.result) +
                   " contradicts the moves, which reach " + result_text(reached),
               RecordFault::Mismatch, 0, "Result"};
      return false;
    }
    // A Result tag is kept only while the game is unfinished. Once the moves reach a result, the
    // game holds it and the tag copy is cleared.
    read_tags.result = reached == Result::None ? *game_tags.result : Result::None;
  }
  out = std::move(game);
  tags = std::move(read_tags);
  return true;
}

bool save_record_file(const std::string& path, const Game& game, const RecordTags& tags, std::string& error) {
  // The whole text is built first and then handed to write_file_atomically.
  return write_file_atomically(path, write_record(game, tags), error);
}

bool load_record_file(const std::string& path, Game& out, RecordTags& tags, RecordError& error,
                      bool default_near_jump) {
  std::string text, why;
  // The file is read under the same size limit read_record checks, and a read failure becomes an
  // Unreadable fault with no line.
  if (!read_text_file(path, MAX_RECORD_BYTES, text, why)) {
    error = {0, why, RecordFault::Unreadable, 0, {}};
    return false;
  }
  return read_record(text, out, tags, error, default_near_jump);
}

}  // namespace qingshi
