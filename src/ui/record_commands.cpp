#include "ui/record_commands.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "ui/settings_file.h"
#include "ui/think_time.h"
#include "util/text.h"

namespace qingshi::ui {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// --- Helpers without the window ---------------------------------------------------------

std::string position_text(const Game& game) {
  return board_text(game.board()) + " " + std::to_string(game.side_to_move());
}

bool parse_position_text(std::string_view text, Board& board, int& side, std::string& error) {
  text = trimmed(text);
  if (text.empty()) {
    error = "no position: the text is empty";
    return false;
  }
  std::string_view cells = text;
  int s = 2;
  size_t space = text.size();
  for (size_t i = text.size(); i-- > 0;)
    if (is_space(text[i])) {
      space = i;
      break;
    }
  if (space < text.size()) {
    const std::string_view side_text = text.substr(space + 1);
    if (side_text.size() != 1 || side_text[0] < '1' || side_text[0] > '4') {
      error = "side to move " + quoted_input(side_text) + " is not a player 1 to 4";
      return false;
    }
    s = side_text[0] - '0';
    cells = trimmed(text.substr(0, space));
  }
  Board b{};
  if (!parse_board_text(cells, b, error)) return false;
  board = b;
  side = s;
  return true;
}

StartArguments parse_start_arguments(const QStringList& args) {
  StartArguments out;
  bool options = true;
  auto quoted = [](const QString& s) { return QString::fromStdString(quoted_input(s.toStdString())); };
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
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
  if (!seat.computer) return PERSON_NAME;
  const int level = level_of(seat.think_ms);
  const std::string strength = level >= 0 ? std::string(THINK_LEVELS[static_cast<size_t>(level)].caption)
                                          : std::to_string(seat.think_ms) + " ms";
  return std::string(COMPUTER_NAME) + " (" + strength + ")";
}

std::optional<Seat> seat_of_tag(const std::string& tag) {
  Seat seat;
  seat.computer = true;
  for (const std::string computer : {std::string(COMPUTER_NAME), std::string(COMPUTER_NAME_EN)}) {
    const std::string open = computer + " (";
    if (tag == computer) return seat;  // no level said
    if (tag.size() <= open.size() + 1 || tag.compare(0, open.size(), open) != 0 || tag.back() != ')')
      continue;
    const std::string strength = tag.substr(open.size(), tag.size() - open.size() - 1);
    for (const ThinkLevel& level : THINK_LEVELS)
      if (strength == level.caption) seat.think_ms = level.ms;
    const std::string unit = " ms";
    if (strength.size() > unit.size() &&
        strength.compare(strength.size() - unit.size(), unit.size(), unit) == 0) {
      const std::string digits = strength.substr(0, strength.size() - unit.size());
      if (digits.size() <= 7 && digits.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long ms = std::stoul(digits);
        if (ms >= MIN_STORED_THINK_TIME && ms <= MAX_STORED_THINK_TIME)
          seat.think_ms = static_cast<uint32_t>(ms);
      }
    }
    return seat;
  }
  return std::nullopt;
}

Seating seating_from_tags(const RecordTags& tags, const Seating& base) {
  Seating s = base;
  const std::string* names[] = {nullptr, &tags.red, &tags.blue, &tags.player3, &tags.player4};
  for (int p = 1; p <= std::min(s.players(), 4); ++p) {
    const std::string& name = *names[p];
    if (name.empty() || name == "?") continue;  // the record does not say
    Seat& seat = s.seats[static_cast<size_t>(p)];
    const std::optional<Seat> tagged = seat_of_tag(name);
    seat.computer = tagged.has_value();
    if (tagged && name != COMPUTER_NAME && name != COMPUTER_NAME_EN) seat.think_ms = tagged->think_ms;
  }
  return s;
}

RecordTags tags_for_save(const Game& game, const Seating& seating, QDate date, const RecordTags* opened,
                         bool unchanged) {
  RecordTags tags;
  tags.event = WINDOW_EVENT;
  tags.date = date.toString("yyyy.MM.dd").toStdString();
  std::string* names[] = {nullptr, &tags.red, &tags.blue, &tags.player3, &tags.player4};
  const std::string* opened_names[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  if (opened) {
    opened_names[1] = &opened->red;
    opened_names[2] = &opened->blue;
    opened_names[3] = &opened->player3;
    opened_names[4] = &opened->player4;
  }
  const int players = game.mode() == MODE_2V2 ? 4 : 2;
  for (int p = 1; p <= players; ++p) {
    const Seat& seat = seating.seats[static_cast<size_t>(p)];
    *names[p] = seat_tag(seat);
    // A person's name from the opened record stays while a person sits there.
    const std::string* given = opened_names[p];
    if (!seat.computer && given && !given->empty() && *given != "?" && !seat_of_tag(*given))
      *names[p] = *given;
  }
  if (opened) {
    auto keep = [](std::string& tag, const std::string& given) {
      if (!given.empty() && given != "?") tag = given;
    };
    keep(tags.event, opened->event);
    tags.site = opened->site;
    tags.round = opened->round;
    if (unchanged) tags.result = opened->result;
  }
  return tags;
}

}  // namespace qingshi::ui
