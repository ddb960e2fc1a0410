// qingshi-cli: the headless front end (legal destinations, search, bench,
// results, game records).
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace qingshi::cli {

int usage_error(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 2;
}

namespace {

struct Command {
  const char* name;
  int (*run)(const Args&);
  const char* usage;
};

const Command COMMANDS[] = {
    {"dests", run_dests,
     "dests [--near] POSITION CELL\n"
     "      Legal destinations of the piece on CELL, in list order, on one line.\n"
     "      --near selects the near-jump rule (far-jump is the default)."},
    {"search", run_search,
     "search [--near] [--depth D] [--time MS] [--nodes N] [--ponder] [--verbose] POSITION SIDE\n"
     "      Searches the move of SIDE (depth 1-64, default 64; time in ms, default 1000;\n"
     "      no node limit by default) and prints\n"
     "      'bestmove FROM TO score S depth D nodes N time MS'. FROM 0 means no move:\n"
     "      SIDE has no legal move, or the game is over, which a line\n"
     "      'info string side P has already won' (2v2: 'team T') says first; the\n"
     "      score is then 10000 when SIDE has won, -10000 when it has lost.\n"
     "      --ponder thinks as on the opponent's time until stopped after MS: it\n"
     "      predicts SIDE's move, then prepares the other side's reply, printed as\n"
     "      'bestmove FROM TO reply RFROM RTO score ...' (score and depth of the reply).\n"
     "      --verbose prints the progress texts."},
    {"bench", run_bench,
     "bench [--depth D] [--threads N] [--hash MB] [--positions I,J,...]\n"
     "      Searches the built-in positions (or those listed, numbered from 1) to\n"
     "      depth D (default 11) from a cleared table and prints each one's nodes and\n"
     "      time to reach the depth, the total node count (the engine's signature,\n"
     "      with one thread and the default table) and the speed. --threads searches\n"
     "      with N threads; --hash sizes the table in MiB."},
    {"result", run_result,
     "result POSITION SIDE\n"
     "      Prints 'result R', R red, blue, team1, team2 or none: the side that has\n"
     "      finished (where both have, the one that is not SIDE, which moved last)."},
    {"game", run_game,
     "game [--near] [FILE]\n"
     "      Replays the game record FILE (standard input when none or '-') and prints\n"
     "      'result R plies N side S position P'. A Rule tag in the record wins over\n"
     "      --near (the rule for records without one)."},
};

void print_help(FILE* out) {
  std::fprintf(out, "usage: qingshi-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : COMMANDS) std::fprintf(out, "  %s\n", c.usage);
  std::fprintf(out,
               "\nPOSITION is 'start' (1v1 start layout), 'start4' (2v2 start layout) or 121\n"
               "characters 0-4: the contents of cells 1 to 121 in order (0 empty, else the player).\n");
}

}  // namespace
}  // namespace qingshi::cli

int main(int argc, char** argv) {
  using namespace qingshi::cli;
  if (argc < 2) {
    print_help(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    print_help(stdout);
    return 0;
  }
  Args args(argv + 2, argv + argc);
  for (const Command& c : COMMANDS)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(args);
  return usage_error(std::string("unknown command '") + argv[1] + "' (see qingshi-cli --help)");
}
