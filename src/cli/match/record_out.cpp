#include "cli/match/record_out.h"

#include <cerrno>
#include <cstring>

#include "cli/match/match.h"
#include "util/text.h"

namespace qingshi::cli {

RecordOut::~RecordOut() {
  if (file_) std::fclose(file_);
}

bool RecordOut::open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write records file " + quoted_input(path) + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void RecordOut::write(const GameOutcome& o, const MatchConfig& config, const std::string& first,
                      const std::string& second) {
  if (!file_) return;
  (void)config;
  std::string line = "game " + std::to_string(o.index + 1) + " first " + first + " second " + second + " result " +
                     result_text(o.result) + " moves";
  for (int k = 0; k < o.game.ply(); ++k) {
    line += ' ';
    line += move_text(o.game.moves()[static_cast<size_t>(k)]);
  }
  line += " {" + o.reason + "}\n";
  if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) failed_ = true;
}

bool RecordOut::close(std::string& error) {
  if (!file_) return true;
  bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  if (!ok) error = "writing records file " + quoted_input(path_) + " failed";
  return ok;
}

}  // namespace qingshi::cli
