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
     "search [--near] [--mode M] [--search S] [--depth D] [--time MS] [--nodes N] [--skill N] [--ponder]\n"
     "      [--verbose] POSITION SIDE\n"
     "      Searches the move of SIDE (depth 1-64, default 64; time in ms, default 1000;\n"
     "      no node limit by default) and prints\n"
     "      'bestmove FROM TO score S depth D nodes N time MS'. FROM 0 means no move:\n"
     "      SIDE has no legal move, or the game is over, which a line\n"
     "      'info string side P has already won' (2v2: 'team T') says first; the\n"
     "      score is then 10000 when SIDE has won, -10000 when it has lost. In 2v2 a\n"
     "      player who has finished gets 'info string player P has finished: its\n"
     "      turns pass' and no move.\n"
     "      --ponder thinks as on the opponent's time until stopped after MS: it\n"
     "      predicts SIDE's move, then prepares the other side's reply, printed as\n"
     "      'bestmove FROM TO reply RFROM RTO score ...' (score and depth of the reply).\n"
     "      --verbose prints the progress texts. --mode 1v1|2v2|3p|4p|6p names the game\n"
     "      (default: the players on the board, four being 2v2; 'start' is then the\n"
     "      mode's start); in 3p, 4p and 6p 'info string NAME has already won' names\n"
     "      the winner, and --search brs|paranoid|maxn picks the search (brs).\n"
     "      --ponder there searches the position itself until stopped."},
    {"bench", run_bench,
     "bench [--depth D] [--threads N] [--hash MB] [--positions I,J,...] [--history N]\n"
     "      [--movetime MS [--moves N]]\n"
     "      Searches the built-in positions (or those listed, numbered from 1) to\n"
     "      depth D (default 11; the 2v2 ones to D - 2) from a cleared table and prints\n"
     "      each one's nodes and time to reach the depth, the 1v1 and the total node\n"
     "      count (the engine's signature, with one thread and the default table) and\n"
     "      the speed. --threads searches\n"
     "      with N threads; --hash sizes the table in MiB; --history gives every search\n"
     "      a game history of N positions it never meets (the cost of the repetition test).\n"
     "      --movetime searches the positions in turn for MS each, N moves in all (default\n"
     "      200), and prints how far the searches overran the time: median, 95th\n"
     "      percentile and maximum."},
    {"result", run_result,
     "result [--mode M] POSITION SIDE\n"
     "      Prints 'result R', R red, blue, green, orange, purple, yellow, team1, team2\n"
     "      or none: the player that has finished (where several have, the one that\n"
     "      moved last, before SIDE, then the next in turn order). --mode as in search."},
    {"game", run_game,
     "game [--near] [FILE]\n"
     "      Replays the game record FILE (standard input when none or '-') and prints\n"
     "      'result R plies N side S position P'. A Rule tag in the record wins over\n"
     "      --near (the rule for records without one)."},
    {"analyse", run_analyse,
     "analyse [--near] [--movetime MS] [--depth D] [--threads N] [FILE]\n"
     "      Searches the position before every move of the game record FILE (standard\n"
     "      input when none or '-'), MS milliseconds each (default 500), and prints the\n"
     "      record again: each move with '?' (mistake) or '??' (blunder) and the comment\n"
     "      {S best PATH} (the engine's score for the mover and its best move; {S} when\n"
     "      the move played was the best), then a line per player: '# NAME: moves N,\n"
     "      average loss L, mistakes M, blunders B, accuracy A%'. Progress on stderr."},
    {"engine", run_engine,
     "engine\n"
     "      Speaks the engine protocol on standard input and output (ccp, isready,\n"
     "      setoption, newgame, position, go, stop, ponderhit, quit; see the README)."},
    {"match", run_match,
     "match --engine KEY=VALUE... --engine KEY=VALUE... [OPTIONS]\n"
     "      Plays games between two players and prints W/D/L, score, Elo with its 95%\n"
     "      interval (pentanomial over colour-swapped pairs) and SPRT. A player is\n"
     "        cmd=COMMAND    an engine program speaking the protocol, split into words\n"
     "                       without a shell ('...' and \"...\" group, \\ escapes)\n"
     "        builtin=NAME   greedy (most progress), random (seeded), first (first\n"
     "                       legal move in the engine's root order)\n"
     "        name=NAME  option.NAME=VALUE (setoption)  movetime=MS  depth=D  nodes=N\n"
     "      Options:\n"
     "        --movetime MS | --depth D | --nodes N   the limit of every move\n"
     "        --timeout MS      a move later than this loses (default 2*movetime+1000,\n"
     "                          or 60000 without a movetime)\n"
     "        --games N         even; default two per opening\n"
     "        --openings FILE   positions, one a line: 'startpos [moves P...]',\n"
     "                          'start4 [moves P...]' or 'cells C121 side S [moves P...]'\n"
     "        --random-plies N  random openings of N plies (one a pair of games)\n"
     "        --seed S          seeds the random openings and builtin=random (1)\n"
     "        --mode 1v1|2v2|3p|4p|6p   2v2: each player plays a team; 3p, 4p, 6p: two to\n"
     "                          six players (--engine each), every one in every seat\n"
     "                          over the games; wins per player with a 95% interval\n"
     "        --near            near-jump rule\n"
     "        --concurrency N   games at a time, each with its own engine processes\n"
     "        --max-plies N     plies after the opening before adjudication (400): more\n"
     "                          pieces in the target wins, then the larger progress sum\n"
     "        --sprt elo0=E elo1=E [alpha=0.05] [beta=0.05]   stop when the test decides\n"
     "        --records DIR     write every game as a game record DIR/game-NNNNN.qsg\n"
     "        --quiet           no line per game\n"
     "        --time-to-depth D each engine searches each opening to depth D; prints times\n"
     "      An illegal move, a crash or a timeout loses the game. Each opening is played\n"
     "      twice with the sides swapped."},
};

void print_help(FILE* out) {
  std::fprintf(out, "usage: qingshi-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& c : COMMANDS) std::fprintf(out, "  %s\n", c.usage);
  std::fprintf(out,
               "\nPOSITION is 'start' (1v1 start layout, or that of --mode), 'start4' (2v2 start\n"
               "layout) or 121 characters 0-6: the contents of cells 1 to 121 in order (0 empty,\n"
               "else the player).\n");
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
