/*
 * Turns the text the window's record commands handle into games, seats and sentences for the user.
 * Pasted positions are parsed, checked by building a fresh Game, and explained through translated
 * messages when they fail. Record faults and command-line arguments become text for the user.
 * Player tags are mapped both ways between a Seat and its tag text: seat_tag writes a tag,
 * seat_of_tag reads one back, seating_from_tags applies a record's tags to a base seating, and
 * tags_for_save builds the tags of a saved game, keeping what an opened record gave.
 */
#include "ui/record_commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "ui/settings_file.h"
#include "ui/think_time.h"
#include "util/text.h"

namespace qingshi::ui {

namespace {

// The byte limit passed to quoted_input, so a long run of bad text does not flood the message.
constexpr size_t QUOTE_BYTES = 40;  // of the text at fault quoted in a sentence

// The tags of players 1..6.
constexpr std::string RecordTags::*PLAYER_TAGS[MAX_PLAYERS] = {&RecordTags::red,     &RecordTags::blue,
                                                               &RecordTags::player3, &RecordTags::player4,
                                                               &RecordTags::player5, &RecordTags::player6};

QString quoted_piece(const std::string& piece) {
  return QString::fromStdString(quoted_input(piece, QUOTE_BYTES));
}

// Where to get a good position, said after every position fault.
QString position_advice() {
  return QCoreApplication::translate(
      "qingshi::ui::RecordCommands",
      "局面是 121 个数字（0 表示空位，其他数字是各方的棋子），后面是走棋一方的编号，"
      "或者 start、start4。请用“复制局面”复制一个局面再粘贴。");
}

// Why pieces that read well make no game: the first player with a number of
// pieces other than 0 or 10, a side to move without pieces, or players that
// make no mode.
QString pieces_fault(const Board& board, int side) {
  // Indexed by player number 1..6 directly; index 0 stays unused, hence seven slots.
  std::array<int, 7> count{};
  int total = 0;
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (board[c] >= 1 && board[c] <= 6) {
      ++count[static_cast<size_t>(board[c])];
      ++total;
    }
  // An empty board is reported before any count check, since no player would then have a wrong
  // count.
  if (total == 0) return QCoreApplication::translate("qingshi::ui::RecordCommands", "局面上没有棋子。");
  // Checks players in number order, so when several counts are wrong only the lowest player is
  // named, e.g. player 3 with 9 pieces gives "玩家 3 有 9 枚棋子".
  for (int p = 1; p <= 6; ++p)
    if (count[static_cast<size_t>(p)] != 0 && count[static_cast<size_t>(p)] != 10)
      return QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "玩家 %1 有 %2 枚棋子，每一方应有 10 枚。")
          .arg(p)
          .arg(count[static_cast<size_t>(p)]);
  // A side outside 1..6 skips this check and falls to the general sentence below.
  if (side >= 1 && side <= 6 && count[static_cast<size_t>(side)] == 0)
    return QCoreApplication::translate("qingshi::ui::RecordCommands",
                                       "局面上没有玩家 %1 的棋子，不能由它走棋。")
        .arg(side);
  // Reached when every count is 0 or 10 and the mover has pieces, so the remaining reason is the
  // set of players present.
  return QCoreApplication::translate("qingshi::ui::RecordCommands",
                                     "局面上的几方凑不成一种对局（1v1、2v2……）。");
}

}  // namespace

const std::string& player_tag(const RecordTags& tags, int player) {
  static const std::string none;
  // Any number outside 1..MAX_PLAYERS gets a reference to one static empty string, so callers can
  // keep the reference and test it with empty().
  return player >= 1 && player <= MAX_PLAYERS ? tags.*PLAYER_TAGS[player - 1] : none;
}

// --- Helpers without the window ---------------------------------------------------------

bool read_pasted_position(const QString& text, bool near_jump, Game& game, QString& message) {
  const std::string bytes = text.toStdString();
  Board board{};
  int side = 2;
  NotationFault fault;
  // Only the character and side faults carry a position or piece worth quoting; every other code
  // gets the general sentence.
  if (!parse_position_text(bytes, board, side, fault, 2)) {
    QString what;
    switch (fault.code) {
      case NotationError::PositionCharacter:
        what = QCoreApplication::translate("qingshi::ui::RecordCommands", "第 %1 个字符 %2 不是棋子的数字。")
                   .arg(fault.position)
                   .arg(quoted_piece(fault.piece));
        break;
      case NotationError::BadSide:
        what = QCoreApplication::translate("qingshi::ui::RecordCommands", "最后的 %1 不是走棋一方的编号。")
                   .arg(quoted_piece(fault.piece));
        break;
      default:
        // Tells an empty or blank-only paste apart from text that simply is not a position.
        what = text.trimmed().isEmpty()
                   ? QCoreApplication::translate("qingshi::ui::RecordCommands", "剪贴板里没有文字。")
                   : QCoreApplication::translate("qingshi::ui::RecordCommands", "这段文字不是局面。");
        break;
    }
    // Every failure ends with the same advice on its own line after the specific reason.
    message = what + "\n" + position_advice();
    return false;
  }
  // A fresh Game takes the position, so `game` is left as it was when set_position refuses the
  // pieces.
  Game g;
  g.set_near_jump(near_jump);
  std::string why;
  if (!g.set_position(board, side, why)) {
    // The user sees the reason worked out by pieces_fault from the board itself.
    message = pieces_fault(board, side) + "\n" + position_advice();
    return false;
  }
  // Replaced only after both parsing and set_position have succeeded.
  game = std::move(g);
  return true;
}

bool looks_like_record(const QString& text) {
  // One such character anywhere is enough; position text is made of digits, blanks and the side,
  // so it never contains any of them.
  for (const QChar c : text)
    if (QStringLiteral("[{-~.#").contains(c)) return true;
  return false;
}

QString record_error_text(const RecordError& e) {
  const QString piece = quoted_piece(e.piece);
  const QString check = QCoreApplication::translate("qingshi::ui::RecordCommands", "请检查棋谱文件。");
  QString what;
  switch (e.code) {
    // This fault and the size fault return at once, so they never get the line prefix added at the
    // end.
    case RecordFault::Unreadable:
      return QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "无法读取这个文件（%1）。请检查文件名，以及它是否是一个可读的文件。")
          .arg(QString::fromStdString(e.message));
    case RecordFault::TooLarge:
      return QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "文件大于 %1 MiB，不是棋谱文件。请选择 .qsg 棋谱文件。")
          .arg(MAX_RECORD_BYTES >> 20);
    // Neither this fault nor the move-count fault appends the "check the record file" sentence.
    case RecordFault::NotText:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "文件不是 UTF-8 文字，不是棋谱文件。请选择 .qsg 棋谱文件，"
                                         "或在文本编辑器里把它另存为 UTF-8。");
      break;
    case RecordFault::Comment:
      what =
          QCoreApplication::translate("qingshi::ui::RecordCommands", "注释的大括号 { } 没有配对。") + check;
      break;
    case RecordFault::TagLine:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "标签行应写成 [名称 \"值\"]，每个一行，写在着法前面。") +
             check;
      break;
    case RecordFault::BadTag:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "标签 %1 是未知的、重复的，或者它的值不对。")
                 .arg(piece) +
             check;
      break;
    case RecordFault::BadPosition:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands", "Position 标签不是可以对弈的局面。") +
             check;
      break;
    case RecordFault::Mismatch:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands", "标签 %1 与棋局不符。").arg(piece) +
             check;
      break;
    case RecordFault::BadNumber:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands", "回合编号 %1 不对或位置不对。")
                 .arg(piece) +
             check;
      break;
    case RecordFault::BadGlyph:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "记号 %1 是未知的，或者没有紧跟在一步着法后面。")
                 .arg(piece) +
             check;
      break;
    case RecordFault::TooManyMoves:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands", "棋谱超过 %1 步，无法打开。")
                 .arg(MAX_RECORD_PLIES);
      break;
    case RecordFault::BadMoveText:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands",
                                         "第 %1 手 %2 不是着法的写法（例如 116-103-90 或 pass）。")
                 .arg(e.ply)
                 .arg(piece) +
             check;
      break;
    case RecordFault::IllegalMove:
      what = QCoreApplication::translate("qingshi::ui::RecordCommands", "第 %1 手 %2 不是合法的走法。")
                 .arg(e.ply)
                 .arg(piece) +
             check;
      break;
    case RecordFault::Other:
      what = QString::fromStdString(e.message);
      break;
  }
  // A line number of zero or less means the fault has no line, so the sentence is shown without
  // the "第 N 行" prefix.
  if (e.line <= 0) return what;
  return QCoreApplication::translate("qingshi::ui::RecordCommands", "第 %1 行：%2").arg(e.line).arg(what);
}

StartArguments parse_start_arguments(const QStringList& args) {
  StartArguments out;
  bool options = true;
  auto quoted = [](const QString& s) { return QString::fromStdString(quoted_input(s.toStdString())); };
  // Starts at 1 because the first argument is the program itself.
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // After "--" every later argument, even one starting with '-', is taken as a file name.
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      out.help = true;
    } else if (options && a.size() > 1 && a.startsWith('-')) {
      out.error = "unknown option " + quoted(a) + " (qingshi --help lists the options)";
      return out;
    } else if (!out.file.isEmpty()) {
      out.error = "one game record at most, got " + quoted(out.file) + " and " + quoted(a);
      return out;
    } else {
      out.file = a;
    }
  }
  return out;
}

QString start_usage() {
  return "usage: qingshi [FILE]\n"
         "  FILE        a game record (.qsg) to open; play goes on from its last position\n"
         "  -h, --help  this text\n"
         "Qt's own options (-style, -platform, ...) are accepted as well.\n";
}

std::string seat_tag(const Seat& seat) {
  // People always get the same fixed name; a custom name from a record is kept by tags_for_save,
  // not here.
  if (!seat.computer) return PERSON_NAME;
  const int level = level_of(seat.think_ms);
  // A think time that is a known level shows its caption; any other time is written in
  // milliseconds, e.g. 1500 gives "电脑 (1500 ms)".
  const std::string strength = level >= 0 ? std::string(THINK_LEVELS[static_cast<size_t>(level)].caption)
                                          : std::to_string(seat.think_ms) + " ms";
  return std::string(COMPUTER_NAME) + " (" + strength + ")";
}

std::optional<Seat> seat_of_tag(const std::string& tag) {
  Seat seat;
  seat.computer = true;
  // Tries the Chinese name first, then the English one, so records written in either language seat
  // the computer.
  for (const std::string& computer : {std::string(COMPUTER_NAME), std::string(COMPUTER_NAME_EN)}) {
    const std::string open = computer + " (";
    // The bare name returns the default Seat's think time, which seating_from_tags treats as "keep
    // the seat's time".
    if (tag == computer) return seat;  // no level said
    // Requires at least one character between "(" and ")"; a tag that merely starts with the name,
    // such as "电脑x", moves on and finally seats a person.
    if (tag.size() <= open.size() + 1 || tag.compare(0, open.size(), open) != 0 || tag.back() != ')')
      continue;
    const std::string strength = tag.substr(open.size(), tag.size() - open.size() - 1);
    // No break: if two levels shared a caption, the last one would win.
    for (const ThinkLevel& level : THINK_LEVELS)
      if (strength == level.caption) seat.think_ms = level.ms;
    const std::string unit = " ms";
    if (strength.size() > unit.size() &&
        strength.compare(strength.size() - unit.size(), unit.size(), unit) == 0) {
      const std::string digits = strength.substr(0, strength.size() - unit.size());
      // At most seven digits keeps std::stoul far from overflow; the suffix check above already
      // ensures at least one character before " ms".
      if (digits.size() <= 7 && digits.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long ms = std::stoul(digits);
        if (ms >= MIN_STORED_THINK_TIME && ms <= MAX_STORED_THINK_TIME)
          seat.think_ms = static_cast<uint32_t>(ms);
      }
    }
    // A well-formed computer tag with an unknown level or an out-of-range time still seats the
    // computer, at the default time.
    return seat;
  }
  // Neither computer form matched, so the tag names a person.
  return std::nullopt;
}

Seating seating_from_tags(const RecordTags& tags, const Seating& base) {
  Seating s = base;
  for (int p = 1; p <= MAX_PLAYERS; ++p) {
    // Players outside the base seating's mode keep their seats untouched, whatever their tags say.
    if (!s.plays(p)) continue;
    const std::string& name = player_tag(tags, p);
    // Both an absent tag and "?" leave this seat as `base` had it.
    if (name.empty() || name == "?") continue;  // the record does not say
    Seat& seat = s.seats[static_cast<size_t>(p)];
    const std::optional<Seat> tagged = seat_of_tag(name);
    // Any tag that is not a computer tag seats a person, keeping the seat's think time for a later
    // switch back.
    seat.computer = tagged.has_value();
    // The bare computer names carry only the default time, so they keep the seat's own think time
    // instead.
    if (tagged && name != COMPUTER_NAME && name != COMPUTER_NAME_EN) seat.think_ms = tagged->think_ms;
  }
  return s;
}

RecordTags tags_for_save(const Game& game, const Seating& seating, QDate date, const RecordTags* opened,
                         bool unchanged) {
  RecordTags tags;
  tags.event = WINDOW_EVENT;
  // Year, then two-digit month and day, separated by dots.
  tags.date = date.toString("yyyy.MM.dd").toStdString();
  for (int p = 1; p <= MAX_PLAYERS; ++p) {
    if (!plays_in(game.mode(), p)) continue;
    const Seat& seat = seating.seats[static_cast<size_t>(p)];
    std::string& name = tags.*PLAYER_TAGS[p - 1];
    name = seat_tag(seat);
    // A person's name from the opened record stays while a person sits there.
    const std::string* given = opened ? &player_tag(*opened, p) : nullptr;
    // A given name survives only at a person's seat and only if it is not itself a computer tag;
    // otherwise the seat's own tag is written.
    if (!seat.computer && given && !given->empty() && *given != "?" && !seat_of_tag(*given)) name = *given;
  }
  if (opened) {
    auto keep = [](std::string& tag, const std::string& given) {
      // An empty or "?" Event in the opened record keeps WINDOW_EVENT.
      if (!given.empty() && given != "?") tag = given;
    };
    keep(tags.event, opened->event);
    // Site and Round are copied as the record gave them, even when empty or "?".
    tags.site = opened->site;
    tags.round = opened->round;
    // Once the moves differ from the record's, the Result tag stays at RecordTags's default.
    if (unchanged) tags.result = opened->result;
  }
  return tags;
}

}  // namespace qingshi::ui
