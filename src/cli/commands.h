// The qingshi-cli commands. Each takes the arguments after its name and
// returns the process exit status: 0 on success, 2 on bad input.
#pragma once

#include <string>
#include <vector>

namespace qingshi::cli {

using Args = std::vector<std::string>;

int run_dests(const Args& args);
int run_search(const Args& args);
int run_bench(const Args& args);
int run_engine(const Args& args);
int run_match(const Args& args);
int run_result(const Args& args);
int run_game(const Args& args);
int run_analyse(const Args& args);

// Prints "error: MESSAGE" on stderr and returns 2.
int usage_error(const std::string& message);

}  // namespace qingshi::cli
