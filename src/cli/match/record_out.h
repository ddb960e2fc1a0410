// The records file of a match: every finished game appended as it ends.
#pragma once

#include <cstdio>
#include <string>

namespace qingshi::cli {

struct GameOutcome;
struct MatchConfig;

class RecordOut {
 public:
  RecordOut() = default;
  RecordOut(const RecordOut&) = delete;
  RecordOut& operator=(const RecordOut&) = delete;
  ~RecordOut();

  // Creates (truncates) the file.
  bool open(const std::string& path, std::string& error);
  // Appends one game; `first` and `second` are the names in the seats of
  // player 2 / team 1 and player 1 / team 2. A failed write is remembered.
  void write(const GameOutcome& game, const MatchConfig& config, const std::string& first,
             const std::string& second);
  // Closes the file; false with `error` set when a write failed.
  bool close(std::string& error);

 private:
  FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

}  // namespace qingshi::cli
