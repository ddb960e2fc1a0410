// Build-time tool: writes cell_generators.inc, the straight-line per-cell move
// generators (steps, near-jump chains, far-jump chains) and their tables.
//
// Usage: genmoves OUTPUT_FILE
#include <cstdio>

#include "board/cells.h"

namespace {

using namespace qingshi;

// Length of the line from cell c in direction d (0..12 cells).
int line_length(int c, int d) {
  // Counts the steps from c in direction d until cell_along gives 0, which marks the first step
  // off the star; a cell at the edge facing outward gives 0.
  int n = 0;
  while (cell_along(c, d, n + 1) != 0) ++n;
  return n;
}

// In each direction, m is half the line length, the longest jump whose landing c_2m is still on
// the board. A line of 5 cells gives m = 2 and emits GEN_FAR_JUMP2 with c1..c4, and directions of
// fewer than 2 cells are skipped.
void write_far_jumps(FILE* out, int c) {
  std::fprintf(out, "void gen_far_jumps%d(DestWalk *walk)\n{\n", c);
  for (int d = 0; d < 6; ++d) {
    int m = line_length(c, d) / 2;
    if (m == 0) continue;
    std::fprintf(out, "\tGEN_FAR_JUMP%d(", m);
    std::fprintf(out, "%d", cell_along(c, d, 1));
    for (int k = 2; k <= 2 * m; ++k) std::fprintf(out, ", %d", cell_along(c, d, k));
    std::fprintf(out, ");\n");
  }
  std::fprintf(out, "\n}\n\n");
}

// A near jump needs the cell jumped over and the landing cell, so only lines of at least 2 cells
// produce one.
void write_near_jumps(FILE* out, int c) {
  std::fprintf(out, "void gen_near_jumps%d(DestWalk *walk)\n{\n", c);
  for (int d = 0; d < 6; ++d)
    if (line_length(c, d) >= 2)
      std::fprintf(out, "\tGEN_NEAR_JUMP(%d, %d);\n", cell_along(c, d, 1), cell_along(c, d, 2));
  std::fprintf(out, "\n}\n\n");
}

void write_moves(FILE* out, int c) {
  std::fprintf(out, "void gen_moves%d(DestWalk *walk)\n{\n", c);
  for (int d = 0; d < 6; ++d)
    if (line_length(c, d) >= 1) std::fprintf(out, "\tGEN_MOVE(%d);\n", cell_along(c, d, 1));
  std::fprintf(out, "}\n\n");
}

// Entry 0 is NULL so the table is indexed directly by cell number. Entries past NUM_CELLS up to
// 127 are left to aggregate initialisation, which makes them null.
void write_table(FILE* out, const char* name) {
  std::fprintf(out, "void (*%s[128])(DestWalk *walk) = {\n", name);
  std::fprintf(out, "\tNULL,\n");
  for (int c = 1; c <= NUM_CELLS; ++c) std::fprintf(out, "\t%s%d,\n", name, c);
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: genmoves OUTPUT_FILE\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  // movegen.cpp checks for this macro with #error after including the file.
  std::fprintf(out, "#define CELL_GENERATORS_INC  1\n\n");
  // All functions are written before the tables that name them; the bodies reach other cells only
  // through those tables.
  for (int c = 1; c <= NUM_CELLS; ++c) {
    write_far_jumps(out, c);
    write_near_jumps(out, c);
    write_moves(out, c);
  }
  write_table(out, "gen_far_jumps");
  write_table(out, "gen_near_jumps");
  write_table(out, "gen_moves");
  // A failing fclose can mean buffered output was lost, so it counts as a failed run.
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
