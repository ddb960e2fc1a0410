// Legal-destination generation over mid-game positions, both jump rules.
// Reports destinations listed per second (items_per_second).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/rules.h"

namespace qingshi {
namespace {

// Positions from seeded games in which each side plays a random move among
// those that advance a piece most towards its target triangle, so that the
// boards look like real play: crowded centres, pieces in every stage.
std::vector<Board> mid_game_positions(LegalDestsFn legal) {
  std::mt19937 rng(7);
  std::vector<Board> positions;
  for (int game = 0; game < 8; ++game) {
    Board b = start_board(1);
    int side = 2;
    for (int ply = 0; ply < 90; ++ply) {
      struct Candidate {
        int from, to, gain;
      };
      std::vector<Candidate> moves;
      int8_t list[MAX_DESTS];
      for (int c = 1; c <= NUM_CELLS; ++c) {
        if (b[c] != side) continue;
        int n = legal(b.data(), static_cast<int8_t>(c), list);
        for (int i = 0; i < n; ++i) {
          int gain = (cell_row[list[i]] - cell_row[c]) * (side == 1 ? 1 : -1);
          moves.push_back({c, list[i], gain});
        }
      }
      if (moves.empty()) break;
      int best = -100;
      for (const Candidate& m : moves) best = std::max(best, m.gain);
      std::vector<Candidate> good;
      for (const Candidate& m : moves)
        if (m.gain >= best - static_cast<int>(rng() % 3)) good.push_back(m);
      const Candidate& m = good[rng() % good.size()];
      b[m.to] = b[m.from];
      b[m.from] = 0;
      side = 3 - side;
      if (ply >= 10 && ply % 5 == 0) positions.push_back(b);
    }
  }
  return positions;
}

void generate_all(benchmark::State& state, LegalDestsFn legal) {
  const std::vector<Board> positions = mid_game_positions(legal);
  int64_t listed = 0;
  int8_t list[MAX_DESTS];
  for (auto _ : state) {
    for (const Board& b : positions)
      for (int c = 1; c <= NUM_CELLS; ++c)
        if (b[c] != 0) {
          listed += legal(b.data(), static_cast<int8_t>(c), list);
          benchmark::DoNotOptimize(list);
        }
  }
  state.SetItemsProcessed(listed);
  state.counters["positions"] = static_cast<double>(positions.size());
}

void BM_LegalDestsFar(benchmark::State& state) { generate_all(state, legal_dests_far_12); }
void BM_LegalDestsNear(benchmark::State& state) { generate_all(state, legal_dests_near_12); }
BENCHMARK(BM_LegalDestsFar);
BENCHMARK(BM_LegalDestsNear);

}  // namespace
}  // namespace qingshi

BENCHMARK_MAIN();
