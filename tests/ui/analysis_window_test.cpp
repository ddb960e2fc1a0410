// 分析棋局 and the coach in the window, through its commands: the analysis in
// the background, its cancel, the move list's notes, the score graph under
// the list, the better move drawn on the board, and the notes saved.
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include "game/notation.h"
#include "game/record.h"
#include "ui/analysis_view.h"
#include "ui/app_paths.h"
#include "ui/move_list_panel.h"
#include "ui/score_graph.h"
#include "window_driver.h"

using namespace qingshi;
using namespace qingshi::ui;
using namespace qingshi::ui::test;

namespace {

// The blunder of planted_blunder.qsg: blue's 69-114, move index 12.
constexpr int BLUNDER = 12;
constexpr int RECORD_PLIES = 18;

// Depth-limited: the same marks on any machine; the time never ends a search.
AnalysisOptions depth_options(int depth) {
  AnalysisOptions options;
  options.max_depth = depth;
  options.movetime_ms = 600000;
  return options;
}

LastMove path_of(const GameMove& move) {
  return {move.from, move.path};
}

bool same_path(const LastMove& a, const LastMove& b) {
  return a.from == b.from && a.path == b.path;
}

}  // namespace

class AnalysisWindowTest : public WindowFixture {
  Q_OBJECT

  AnalysisView& analysis() { return w->analysis(); }
  MoveListPanel* move_list() { return child<MoveListPanel>(*w, "moveList"); }
  ScoreGraph* graph() { return child<ScoreGraph>(*w, "scoreGraph"); }
  QWidget* progress() { return child<QWidget>(*w, "analysisProgress"); }

  void open_planted_blunder() {
    QVERIFY(w->open_game_file(QINGSHI_RECORDS "/planted_blunder.qsg"));
    QCOMPARE(w->computer_side(), COMPUTER_NONE);  // its players are people
    QCOMPARE(w->game().ply(), RECORD_PLIES);
  }

  // Runs 分析棋局 to its end.
  void analyse_whole_game(const AnalysisOptions& options) {
    analysis().set_analysis_options(options);
    QSignalSpy finished(&analysis(), &AnalysisView::analysisFinished);
    cmd("analyseAction")->trigger();
    QVERIFY(analysis().running());
    QVERIFY(finished.wait(WAIT_MS));
    QVERIFY(!analysis().running());
  }

 private slots:
  void init() {
    make_folders();
    open_window();
  }
  void cleanup() { close_window(); }

  void analysisCancelledMidwayLeavesTheGame() {
    open_planted_blunder();
    w->controller().go_to_ply(7);  // moves to redo are analysed too
    const Game before = w->game();
    AnalysisOptions endless;
    endless.movetime_ms = 3600000;  // only the cancel ends the first search
    analysis().set_analysis_options(endless);
    QVERIFY(!move_list()->isVisible());
    cmd("analyseAction")->trigger();
    QVERIFY(analysis().running());
    QVERIFY(progress()->isVisible());
    QVERIFY(!cmd("analyseAction")->isEnabled());
    QVERIFY(move_list()->isVisible() && cmd("moveListAction")->isChecked());  // the list shows the results
    QTest::qWait(100);
    QTest::mouseClick(child<QToolButton>(*w, "analysisCancelButton"), Qt::LeftButton);
    QVERIFY(!analysis().running());
    QVERIFY(!progress()->isVisible());
    QVERIFY(cmd("analyseAction")->isEnabled());
    QTest::qWait(100);  // a report on its way would arrive now
    QVERIFY(analysis().results().empty());
    QCOMPARE(graph()->point_count(), 0);
    QVERIFY(w->game() == before);
    QCOMPARE(w->game().ply(), 7);
    QCOMPARE(w->game().board(), before.board());
    // The game goes on: a move is played as ever.
    const auto [from, to] = first_move();
    move(from, to);
    QCOMPARE(w->game().ply(), 8);
  }

  // The whole game: a glyph and score for each move, a point for each on the
  // graph under the list; a point or a move clicked shows the position after
  // the move with the move played and the better one drawn; saving keeps the notes.
  void analysedGameShowsMarksGraphAndPaths() {
    open_planted_blunder();
    analyse_whole_game(depth_options(5));
    const auto& results = analysis().results();
    QCOMPARE(static_cast<int>(results.size()), RECORD_PLIES);
    QCOMPARE(graph()->point_count(), RECORD_PLIES);
    QVERIFY(graph()->isVisible());
    QCOMPARE(graph()->parentWidget(), move_list()->parentWidget());  // under the list, in its splitter
    QVERIFY(graph()->geometry().top() >= move_list()->geometry().bottom());
    QCOMPARE(results.at(BLUNDER).mark, MoveMark::Blunder);
    QVERIFY(move_list()->note(BLUNDER + 1).startsWith("?? "));
    QVERIFY(move_list()->line(7).contains("69-114 ?? "));
    const QPoint blunder_cell = move_list()->cell_of(BLUNDER + 1);
    QVERIFY(move_list()
                ->item(blunder_cell.y(), blunder_cell.x())
                ->toolTip()
                .endsWith("最佳 " + QString::fromStdString(move_text(results.at(BLUNDER).best))));
    for (const auto& [ply, a] : results)
      if (a.mark == MoveMark::None) QVERIFY(!move_list()->note(ply + 1).startsWith("?"));

    // A point of the graph, clicked.
    const QPoint at = graph()->point_position(BLUNDER);
    QVERIFY(graph()->rect().contains(at));
    QTest::mouseClick(graph()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w->game().ply(), BLUNDER + 1);
    const GameMove& played = w->game().moves()[BLUNDER];
    QVERIFY(same_path(board()->last_move(), path_of(played)));
    QVERIFY(same_path(board()->best_path(), path_of(results.at(BLUNDER).best)));
    QVERIFY(!same_path(board()->best_path(), board()->last_move()));
    QCOMPARE(w->game().moves().size(), size_t{RECORD_PLIES});  // a review: the moves stay

    // A move of the list, clicked: the better move of that one.
    const QPoint cell = move_list()->cell_of(5);
    QTest::mouseClick(move_list()->viewport(), Qt::LeftButton, {},
                      move_list()->visualRect(move_list()->model()->index(cell.y(), cell.x())).center());
    QCOMPARE(w->game().ply(), 5);
    QVERIFY(same_path(board()->best_path(), path_of(results.at(4).best)));
    w->controller().go_to_ply(0);  // before any move: nothing to compare
    QVERIFY(board()->best_path().empty());

    // Saved, the record carries the glyphs and comments, and reads back.
    QVERIFY(w->save_game_file(file("analysed.qsg")));
    Game read;
    RecordTags tags;
    RecordError error;
    QVERIFY(load_record_file(file("analysed.qsg").toStdString(), read, tags, error, false));
    QCOMPARE(read.moves(), w->game().moves());
    QCOMPARE(static_cast<int>(tags.notes.size()), RECORD_PLIES);
    QCOMPARE(tags.notes[BLUNDER].glyph, std::string("??"));
    for (const auto& [ply, a] : results)
      QCOMPARE(tags.notes[static_cast<size_t>(ply)].comment, analysis_comment(a));
  }

  // An opened record's glyphs and comments show in the move list (an
  // analysed record's comment as its score, the better move in the tooltip),
  // are saved again and survive the next start; Undo keeps them with the
  // moves to redo, a move that replaces one drops them from there on.
  void openedRecordNotesShowAndAreSaved() {
    write_file(file("noted.qsg"),
               "[Red \"玩家\"]\n[Blue \"玩家\"]\n[Rule \"far\"]\n[Mode \"1v1\"]\n\n"
               "{ Notes of every kind. }\n"
               "1. 115-106 {77} 8-17?? {45 best 4-42} 2. 120-115-93 ! { a good\n  jump } 4-42 {-3}\n"
               "3. 114-94-92 ?! 3-8-30\n"
               "# blue: moves 3, average loss 1.0, mistakes 0, blunders 0, accuracy 98.0%\n");
    Game game;
    RecordTags opened;
    RecordError error;
    QVERIFY(load_record_file(file("noted.qsg").toStdString(), game, opened, error, false));
    QCOMPARE(static_cast<int>(opened.notes.size()), 5);
    QVERIFY(w->open_game_file(file("noted.qsg")));
    QCOMPARE(w->game().ply(), 6);
    QCOMPARE(w->computer_side(), COMPUTER_NONE);

    const QString notes[] = {"", "77", "?? 45", "! a good jump", "-3", "?!", ""};  // by ply, from 1
    for (int ply = 1; ply <= 6; ++ply) QCOMPARE(move_list()->note(ply), notes[ply]);
    cmd("moveListAction")->trigger();  // shown, its cells hold them
    QCOMPARE(move_list()->line(1), QString("1. 115-106 77  8-17 ?? 45"));
    QCOMPARE(move_list()->line(3), QString("3. 114-94-92 ?!  3-8-30"));
    const QPoint cell = move_list()->cell_of(2);
    QVERIFY(move_list()->item(cell.y(), cell.x())->toolTip().endsWith("最佳 4-42"));
    QCOMPARE(analysis().record_notes().size(), size_t{5});

    auto saved = [this](const QString& name, RecordTags& tags) {
      QVERIFY(w->save_game_file(file(name)));
      Game read;
      RecordError e;
      QVERIFY2(load_record_file(file(name).toStdString(), read, tags, e, false), e.text().c_str());
      QCOMPARE(read.moves(), w->game().moves());
    };
    RecordTags tags;
    saved("saved.qsg", tags);
    QCOMPARE(tags.notes, opened.notes);
    QCOMPARE(tags.comment, opened.comment);
    QVERIFY(read_text(file("saved.qsg")).contains("8-17?? {45 best 4-42}"));

    // Undo keeps the notes of the moves to redo; they are saved with them.
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().ply(), 5);
    QCOMPARE(move_list()->note(5), QString("?!"));
    saved("undone.qsg", tags);
    QCOMPARE(tags.notes, opened.notes);

    // The next start goes on with the game and its notes.
    w->close();
    w.reset();
    open_window();
    QCOMPARE(w->game().moves(), game.moves());
    for (int ply = 1; ply <= 6; ++ply) QCOMPARE(move_list()->note(ply), notes[ply]);

    // Another move in place of the third: the notes from there on go.
    w->controller().go_to_ply(2);
    const GameMove recorded = w->game().moves()[2];
    const auto [from, to] = first_move();
    QVERIFY(from != recorded.from || to != recorded.to());
    move(from, to);
    QCOMPARE(w->game().moves().size(), size_t{3});
    QCOMPARE(move_list()->note(2), QString("?? 45"));
    QVERIFY(move_list()->note(3).isEmpty());
    saved("replaced.qsg", tags);
    QCOMPARE(tags.notes, std::vector<MoveNote>(opened.notes.begin(), opened.notes.begin() + 2));
    QCOMPARE(tags.comment, opened.comment);

    // A new game has none.
    QVERIFY(answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); }));
    QVERIFY(analysis().record_notes().empty());
    saved("new.qsg", tags);
    QVERIFY(tags.notes.empty() && tags.comment.empty());
  }

  // A new move, Undo and a new game cancel a running analysis; the results
  // of moves no longer in the game go.
  void changesOfTheGameCancelTheAnalysis() {
    two_people();
    for (int k = 0; k < 4; ++k) {
      const auto [from, to] = first_move();
      move(from, to);
    }
    AnalysisOptions endless;
    endless.movetime_ms = 3600000;
    analysis().set_analysis_options(endless);

    cmd("analyseAction")->trigger();
    QVERIFY(analysis().running());
    const auto [from, to] = first_move();
    move(from, to);
    QCOMPARE(w->game().ply(), 5);
    QVERIFY(!analysis().running());
    QVERIFY(!progress()->isVisible());

    cmd("analyseAction")->trigger();
    QVERIFY(analysis().running());
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().ply(), 4);
    QVERIFY(!analysis().running());

    // Finished results: Undo drops those past the new end, a new game all.
    analyse_whole_game(depth_options(2));
    QCOMPARE(static_cast<int>(analysis().results().size()), 5);  // the move to redo as well
    QVERIFY(!move_list()->note(5).isEmpty());
    cmd("undoAction")->trigger();
    QCOMPARE(w->game().ply(), 3);
    QCOMPARE(static_cast<int>(analysis().results().size()), 3);
    QCOMPARE(graph()->point_count(), 3);
    QVERIFY(move_list()->note(4).isEmpty() && move_list()->note(5).isEmpty());
    QVERIFY(!move_list()->note(3).isEmpty());
    QVERIFY(answer_replace_question([&] { cmd("newGame1v1Action")->trigger(); }));
    QVERIFY(analysis().results().empty());
    QCOMPARE(graph()->point_count(), 0);
    QVERIFY(!graph()->isVisible());
    QVERIFY(board()->best_path().empty());
  }

  // The coach marks the planted blunder, draws the better move and says so;
  // Undo takes the move back and the mark with it; the better move played
  // gets no mark. The setting is kept.
  void coachMarksABlunderAndUndoTakesItBack() {
    QVERIFY(!cmd("coachAction")->isChecked());  // off by default
    open_planted_blunder();
    w->controller().go_to_ply(BLUNDER);
    analysis().set_coach_options(depth_options(5));
    cmd("coachAction")->trigger();
    QVERIFY(analysis().coach());
    QSignalSpy checked(&analysis(), &AnalysisView::coachChecked);

    move(69, 114);
    QCOMPARE(w->game().ply(), BLUNDER + 1);
    QVERIFY(checked.wait(WAIT_MS));
    const auto result = checked.takeFirst().at(0).value<PlyAnalysis>();
    QCOMPARE(result.ply, BLUNDER);
    QCOMPARE(result.mark, MoveMark::Blunder);
    const QString better = QString::fromStdString(move_text(result.best));
    QCOMPARE(analysis().coach_note(), QString("这步有更好的走法：%1。可以悔棋再走。").arg(better));
    QCOMPARE(panel_text(*w, BEST_PANEL), analysis().coach_note());
    QVERIFY(same_path(board()->best_path(), path_of(result.best)));

    cmd("undoAction")->trigger();
    QCOMPARE(w->game().ply(), BLUNDER);
    QVERIFY(board()->best_path().empty());
    QVERIFY(analysis().coach_note().isEmpty());
    QVERIFY(panel_text(*w, BEST_PANEL).isEmpty());

    // The better move itself: checked and not marked.
    move(result.best.from, result.best.to());
    QCOMPARE(w->game().ply(), BLUNDER + 1);
    QVERIFY(checked.wait(WAIT_MS));
    QCOMPARE(checked.takeFirst().at(0).value<PlyAnalysis>().mark, MoveMark::None);
    QVERIFY(analysis().coach_note().isEmpty());
    QVERIFY(board()->best_path().empty());

    // Kept in view.ini for the next start.
    QVERIFY(QSettings(config() + VIEW_SETTINGS_FILE, QSettings::IniFormat).value("Coach").toBool());
    w.reset();
    open_window();
    QVERIFY(cmd("coachAction")->isChecked());
    QVERIFY(analysis().coach());
  }

  // The coach checks people's moves only: the computer's replies get no check.
  void coachLeavesTheComputersMoves() {
    analysis().set_coach_options(depth_options(2));
    cmd("coachAction")->trigger();
    QSignalSpy checked(&analysis(), &AnalysisView::coachChecked);
    QVERIFY(w->human_to_move());
    const auto [from, to] = first_move();
    move(from, to);
    QVERIFY(analysis().coach_checking() || checked.count() == 1);
    QTRY_VERIFY_WITH_TIMEOUT(w->game().ply() == 2 && !w->computer_thinking(),
                             WAIT_MS);  // the computer replied
    QTRY_VERIFY_WITH_TIMEOUT(!analysis().coach_checking(), WAIT_MS);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(0).value<PlyAnalysis>().ply, 0);
  }
};

QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
