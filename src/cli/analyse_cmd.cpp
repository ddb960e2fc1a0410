// qingshi-cli analyse [--near] [--movetime MS] [--depth D] [--threads N] [FILE]
#include <cstdio>

#include "analysis/analysis.h"
#include "cli/commands.h"
#include "cli/position_arg.h"
#include "engine/engine.h"
#include "game/record.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// Standard input, at most `limit` bytes; false when there is more.
bool read_all_stdin(size_t limit, std::string& text) {
  // Reads in 64 KiB chunks and checks the limit before appending, so text never grows past limit.
  // For example, with limit 100000 a second full chunk makes 131072 bytes, so the read fails.
  // fread returns 0 both at end of input and on a read error, and either ends the loop with true.
  text.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
    if (text.size() + n > limit) return false;
    text.append(buf, n);
  }
  return true;
}

}  // namespace

// Options may come in any order, and each value option takes the next argument. Any word not
// starting with "--" is a file, including a single "-".
int run_analyse(const Args& args) {
  bool near_jump = false;
  AnalysisOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--near") {
      near_jump = true;
    } else if (a == "--movetime" || a == "--depth" || a == "--threads") {
      // A value option given as the last argument has no value.
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--movetime") {
        const std::optional<long long> x = parse_int(v, 1, 3600000);
        if (!x)
          return usage_error("movetime must be a number of milliseconds from 1 to 3600000, got " +
                             quoted_input(v));
        options.movetime_ms = static_cast<uint32_t>(*x);
      } else if (a == "--depth") {
        const std::optional<long long> x = parse_int(v, 1, MAX_SEARCH_DEPTH);
        if (!x) return usage_error("depth must be a number from 1 to 64, got " + quoted_input(v));
        options.max_depth = static_cast<int>(*x);
      } else {
        const std::optional<long long> x = parse_int(v, 1, Engine::MAX_THREADS);
        if (!x) return usage_error("threads must be a number from 1 to 64, got " + quoted_input(v));
        options.threads = static_cast<int>(*x);
      }
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return usage_error("unknown option " + quoted_input(a));
    } else {
      files.push_back(a);
    }
  }
  if (files.size() > 1) return usage_error("analyse takes at most one FILE");

  Game game;
  RecordTags tags;
  RecordError error;
  bool ok;
  // No file, or "-", reads the record from standard input with the same size limit as a file.
  if (files.empty() || files[0] == "-") {
    std::string text;
    if (!read_all_stdin(MAX_RECORD_BYTES, text))
      return usage_error("the record on standard input is larger than " +
                         std::to_string(MAX_RECORD_BYTES >> 20) + " MiB");
    ok = read_record(text, game, tags, error, near_jump);
  } else {
    ok = load_record_file(files[0], game, tags, error, near_jump);
  }
  if (!ok) return usage_error(error.text());

  GameAnalyser analyser(options);
  // total sizes the notes below, one per move of the loaded game.
  const int total = static_cast<int>(game.moves().size());
  // The callback rewrites one stderr line through \r. The closing newline is printed only when
  // there were moves to report.
  const std::vector<PlyAnalysis> plies = analyser.run(game, [](const PlyAnalysis&, int done, int all) {
    std::fprintf(stderr, "\ranalysing move %d of %d", done, all);
    std::fflush(stderr);
  });
  if (total > 0) std::fprintf(stderr, "\n");

  // The record again, each move with its mark and the engine's view.
  tags.notes.assign(static_cast<size_t>(total), MoveNote{});
  // Notes are indexed by ply; plies not analysed keep the empty MoveNote.
  for (const PlyAnalysis& a : plies) {
    if (!a.analysed) continue;
    MoveNote& note = tags.notes[static_cast<size_t>(a.ply)];
    note.glyph = mark_glyph(a.mark);
    note.comment = analysis_comment(a);
  }
  // The annotated record goes to stdout first, then one "#" summary line per player.
  std::fputs(write_record(game, tags).c_str(), stdout);
  for (const PlayerSummary& s : summarise(plies))
    std::printf("# %s: moves %d, average loss %.1f, mistakes %d, blunders %d, accuracy %.1f%%\n",
                player_colour_name(s.player).c_str(), s.moves, s.average_loss, s.mistakes, s.blunders,
                s.accuracy);
  return 0;
}

}  // namespace qingshi::cli
