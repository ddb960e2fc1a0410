// The generated file cell_generators.inc: its exact text for sample cells, and the
// counts of each kind of line over the whole board.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "board/cells.h"

namespace qingshi {
namespace {

// Reads the whole file named by QINGSHI_CELL_GENERATORS_INC in binary mode, so line ends compare
// byte for byte. A file that cannot be opened gives an empty string, and the first test stops on
// that.
std::string generated_text() {
  std::ifstream in(QINGSHI_CELL_GENERATORS_INC, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Hits may overlap, because each search restarts one character past the previous hit: "aa" is
// counted twice in "aaa".
int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
  return n;
}

TEST(GeneratedMoves, SampleFunctionsAreWrittenExactly) {
  const std::string text = generated_text();
  ASSERT_FALSE(text.empty()) << QINGSHI_CELL_GENERATORS_INC;
  // rfind from position 0 can match only at index 0. So this checks that the file starts with the
  // guard define, one blank line, and then the far-jump function of cell 1.
  EXPECT_EQ(text.rfind("#define CELL_GENERATORS_INC  1\n\nvoid gen_far_jumps1(DestWalk *walk)\n{\n", 0), 0u);
  const char* expected[] = {
      "void gen_far_jumps1(DestWalk *walk)\n{\n"
      "\tGEN_FAR_JUMP6(2, 4, 7, 15, 27, 38, 48, 57, 66, 76, 87, 99);\n"
      "\tGEN_FAR_JUMP6(3, 6, 10, 19, 32, 44, 55, 65, 75, 86, 98, 111);\n\n}\n\n"
      "void gen_near_jumps1(DestWalk *walk)\n{\n"
      "\tGEN_NEAR_JUMP(2, 4);\n\tGEN_NEAR_JUMP(3, 6);\n\n}\n\n"
      "void gen_moves1(DestWalk *walk)\n{\n\tGEN_MOVE(2);\n\tGEN_MOVE(3);\n}\n\n",

      "void gen_far_jumps57(DestWalk *walk)\n{\n"
      "\tGEN_FAR_JUMP2(47, 36, 24, 11);\n"
      "\tGEN_FAR_JUMP4(48, 38, 27, 15, 7, 4, 2, 1);\n"
      "\tGEN_FAR_JUMP4(58, 59, 60, 61, 62, 63, 64, 65);\n"
      "\tGEN_FAR_JUMP2(66, 76, 87, 99);\n"
      "\tGEN_FAR_JUMP4(67, 78, 90, 103, 112, 116, 119, 121);\n\n}\n\n",

      "void gen_far_jumps61(DestWalk *walk)\n{\n"
      "\tGEN_FAR_JUMP2(51, 40, 28, 15);\n\tGEN_FAR_JUMP2(52, 42, 31, 19);\n"
      "\tGEN_FAR_JUMP2(60, 59, 58, 57);\n\tGEN_FAR_JUMP2(62, 63, 64, 65);\n"
      "\tGEN_FAR_JUMP2(70, 80, 91, 103);\n\tGEN_FAR_JUMP2(71, 82, 94, 107);\n\n}\n\n"
      "void gen_near_jumps61(DestWalk *walk)\n{\n"
      "\tGEN_NEAR_JUMP(51, 40);\n\tGEN_NEAR_JUMP(52, 42);\n\tGEN_NEAR_JUMP(60, 59);\n"
      "\tGEN_NEAR_JUMP(62, 63);\n\tGEN_NEAR_JUMP(70, 80);\n\tGEN_NEAR_JUMP(71, 82);\n\n}\n\n"
      "void gen_moves61(DestWalk *walk)\n{\n"
      "\tGEN_MOVE(51);\n\tGEN_MOVE(52);\n\tGEN_MOVE(60);\n\tGEN_MOVE(62);\n\tGEN_MOVE(70);\n\tGEN_MOVE(71);\n}\n\n",
  };
  // Each block is searched as one substring, so it also pins the order of the three functions and
  // the blank lines between them.
  for (const char* block : expected) EXPECT_NE(text.find(block), std::string::npos) << block;
}

TEST(GeneratedMoves, LineCountsOverTheBoard) {
  const std::string text = generated_text();
  EXPECT_EQ(count_of(text, "\tGEN_MOVE("), 624);
  EXPECT_EQ(count_of(text, "\tGEN_NEAR_JUMP("), 534);
  // With no digit after it, this matches far jumps of every arity. The per-arity counts below add
  // up to it: 144 + 108 + 108 + 102 + 60 + 12 = 534.
  EXPECT_EQ(count_of(text, "\tGEN_FAR_JUMP"), 534);
  const int per_m[7] = {0, 144, 108, 108, 102, 60, 12};
  for (int m = 1; m <= 6; ++m) {
    EXPECT_EQ(count_of(text, "\tGEN_FAR_JUMP" + std::to_string(m) + "("), per_m[m]) << "m = " << m;
  }
  // There are three functions per cell, 3 × 121 = 363. The table declarations continue with " = {"
  // instead of a newline and brace, so they are not counted.
  EXPECT_EQ(count_of(text, "(DestWalk *walk)\n{\n"), 363);
  for (const char* fn : {"gen_far_jumps", "gen_near_jumps", "gen_moves"}) {
    for (int c = 1; c <= NUM_CELLS; ++c) {
      std::string def = std::string("void ") + fn + std::to_string(c) + "(DestWalk *walk)\n{\n\t";
      // Requiring a count of exactly 1 also rejects a second definition of the same function.
      EXPECT_EQ(count_of(text, def), 1) << def;  // every function exists and is not empty
    }
  }
}

TEST(GeneratedMoves, TablesListEveryCellAfterANullEntry) {
  const std::string text = generated_text();
  for (const std::string fn : {"gen_far_jumps", "gen_near_jumps", "gen_moves"}) {
    // Slot 0 is NULL so that a cell number indexes its own function directly. The 128-slot array
    // is zero-filled past its listed initialisers.
    std::string table = "void (*" + fn + "[128])(DestWalk *walk) = {\n\tNULL,\n";
    for (int c = 1; c <= NUM_CELLS; ++c) table += "\t" + fn + std::to_string(c) + ",\n";
    table += "};\n\n";
    EXPECT_NE(text.find(table), std::string::npos) << fn;
  }
  // The last 19 bytes are the final entry of the gen_moves table and its closing lines, so that
  // table ends the file.
  EXPECT_EQ(text.substr(text.size() - 19), "\tgen_moves121,\n};\n\n");
}

TEST(GeneratedMoves, LineLengthHistogram) {
  std::map<int, int> histogram;
  for (int c = 1; c <= NUM_CELLS; ++c)
    for (int d = 0; d < 6; ++d) {
      // n counts the cells in direction d before cell_along returns 0, which is the length of that
      // ray from c.
      int n = 0;
      while (cell_along(c, d, n + 1) != 0) ++n;
      ++histogram[n];
    }
  // These counts sum to 726, which is 121 cells × 6 directions.
  const int expected[13] = {102, 90, 78, 66, 54, 54, 54, 54, 54, 48, 36, 24, 12};
  for (int len = 0; len <= 12; ++len) EXPECT_EQ(histogram[len], expected[len]) << "length " << len;
  // operator[] above inserted the keys 0 to 12, so a size of 13 shows that no ray is longer than
  // 12.
  EXPECT_EQ(histogram.size(), 13u);
}

}  // namespace
}  // namespace qingshi
