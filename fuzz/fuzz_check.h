// Invariant checks for the libFuzzer harnesses: a broken invariant aborts, so
// libFuzzer reports it like a crash and keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                  \
  do {                                                                                               \
    if (!(condition)) {                                                                              \
      std::fprintf(stderr, "invariant broken: %s [%s] at %s:%d\n", what, #condition, __FILE__, __LINE__); \
      std::abort();                                                                                  \
    }                                                                                                \
  } while (0)
