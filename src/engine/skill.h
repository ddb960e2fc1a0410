// Playing strength below full: a shallow search of every root move, the
// better ones searched deeper, then a weighted draw among the best, so that
// the engine slips as a person does; it leaves out moves back into a
// position of the game while it has others. Engine::go uses it when the
// skill is below MAX_SKILL (skill.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/search_types.h"

namespace qingshi {

constexpr int MIN_SKILL = 0;
constexpr int MAX_SKILL = 20;  // full strength: the ordinary search

// The deepest search of a root move at `skill` (0..19): 1 for 0..4, 3 for
// 5..9, 5 for 10..14, 7 for 15..19.
int skill_depth(int skill);

// How many of the best-scored moves the draw chooses from at `skill`: 6 at
// skill 0 down to 2 from skill 15 on.
int skill_choices(int skill);

// How many of the best moves of one depth are searched at the next:
// 2 skill_choices(skill) + 2.
int skill_shortlist(int skill);

// The spread of the draw, in score points: a move `t` points below the best
// weighs exp(-t / temperature) of it: 30 at skill 0, about 18 at 5, 9 at 10,
// falling to 3 at 19.
double skill_temperature(int skill);

// A small generator for the draw (splitmix64): the same seed gives the same
// choices.
uint64_t skill_random(uint64_t& state);

// Picks one of `scores` (the root moves' scores from the mover's view) at
// `skill` (0..19): among the skill_choices(skill) best, each with a weight
// exp(-(best - score) / temperature). Ties keep the earlier move ahead.
// Returns its index; 0 for an empty list.
size_t choose_skill_move(const std::vector<int>& scores, int skill, uint64_t& rng_state);

}  // namespace qingshi
