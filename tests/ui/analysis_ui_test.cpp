// The window's analysis pieces: the score graph and the analysis runner.
#include <QLineSeries>
#include <QSignalSpy>
#include <QtTest>

#include "game/record.h"
#include "ui/analysis_runner.h"
#include "ui/score_graph.h"

using namespace qingshi;
using namespace qingshi::ui;

namespace {

Game planted_blunder_game() {
  Game g;
  RecordTags tags;
  RecordError error;
  if (!load_record_file(QINGSHI_RECORDS "/planted_blunder.qsg", g, tags, error, false))
    qFatal("planted_blunder.qsg: %s", error.text().c_str());
  return g;
}

// Analysed plies of a 2v2-like game: players 2, 4, 1, 3 in turn, ply 5 a
// pass that has no point.
std::vector<PlyAnalysis> made_up_plies() {
  std::vector<PlyAnalysis> plies;
  const int players[] = {2, 4, 1, 3, 2, 4, 1};
  for (int k = 0; k < 7; ++k) {
    PlyAnalysis a;
    a.ply = k;
    a.player = players[k];
    a.analysed = k != 5;
    a.best_score = 10 * k - 20;
    plies.push_back(a);
  }
  return plies;
}

}  // namespace

class AnalysisUiTest : public QObject {
  Q_OBJECT

 private slots:
  void graphHasOnePointPerAnalysedPlyOnItsMoversLine() {
    ScoreGraph graph;
    graph.resize(600, 300);
    graph.set_analysis(made_up_plies());
    QCOMPARE(graph.point_count(), 6);
    QCOMPARE(graph.players(), (std::vector<int>{2, 4, 1, 3}));
    QCOMPARE(graph.series_of(2)->count(), 2);
    QCOMPARE(graph.series_of(4)->count(), 1);             // its second move was a pass
    QCOMPARE(graph.series_of(1)->at(1), QPointF(7, 40));  // ply 6 drawn as move 7, score for the mover
    QVERIFY(graph.series_of(5) == nullptr);

    // A ply given again replaces its point; clear() drops them all.
    PlyAnalysis again = made_up_plies()[0];
    again.best_score = 99;
    graph.add_ply(again);
    QCOMPARE(graph.point_count(), 6);
    QCOMPARE(graph.series_of(2)->at(0), QPointF(1, 99));
    graph.clear();
    QCOMPARE(graph.point_count(), 0);
    QCOMPARE(graph.series_of(2)->count(), 0);
  }

  void clickingAPointSelectsItsPly() {
    ScoreGraph graph;
    graph.resize(600, 300);
    graph.show();
    QVERIFY(QTest::qWaitForWindowExposed(&graph));
    graph.set_analysis(made_up_plies());
    QSignalSpy selected(&graph, &ScoreGraph::plySelected);
    for (int ply : {0, 3, 6, 4}) {
      const QPoint at = graph.point_position(ply);
      QVERIFY(graph.rect().contains(at));
      QTest::mouseClick(graph.viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
      QCOMPARE(selected.count(), 1);
      QCOMPARE(selected.takeFirst().at(0).toInt(), ply);
    }
    QCOMPARE(graph.point_position(5), QPoint(-1, -1));  // the pass
  }

  void runnerReportsEveryPlyThenFinishes() {
    const Game game = planted_blunder_game();
    AnalysisRunner runner;
    QSignalSpy analysed(&runner, &AnalysisRunner::plyAnalysed);
    QSignalSpy progress(&runner, &AnalysisRunner::progress);
    QSignalSpy finished(&runner, &AnalysisRunner::finished);
    AnalysisOptions options;
    options.max_depth = 5;
    options.movetime_ms = 600000;
    runner.start(game, options);
    QVERIFY(runner.running());
    QVERIFY(finished.wait(60000));
    QVERIFY(!runner.running());
    QCOMPARE(analysed.count(), 18);
    QCOMPARE(progress.count(), 18);
    QCOMPARE(progress.last().at(0).toInt(), 18);
    QCOMPARE(progress.last().at(1).toInt(), 18);
    QCOMPARE(static_cast<int>(runner.results().size()), 18);
    QCOMPARE(runner.results()[12].mark, MoveMark::Blunder);

    ScoreGraph graph;
    graph.set_analysis(runner.results());
    QCOMPARE(graph.point_count(), 18);
  }

  void cancelStopsPromptlyAndLeavesTheGame() {
    Game game = planted_blunder_game();
    game.go_to_ply(7);  // moves to redo are analysed too, and kept
    const Game before = game;
    AnalysisRunner runner;
    QSignalSpy analysed(&runner, &AnalysisRunner::plyAnalysed);
    QSignalSpy finished(&runner, &AnalysisRunner::finished);
    AnalysisOptions options;
    options.movetime_ms = 3600000;  // only a cancel ends the first search
    runner.start(game, options);
    QTest::qWait(200);
    runner.cancel();
    QVERIFY(!runner.running());
    QTest::qWait(100);  // anything still queued would arrive now
    QCOMPARE(analysed.count(), 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(game == before);
    QCOMPARE(game.ply(), 7);

    // The runner starts again after a cancel, and a start cancels the one running.
    options.max_depth = 3;
    options.movetime_ms = 600000;
    runner.start(game, options);
    runner.start(game, options);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(analysed.count(), 18);
  }
};

QTEST_MAIN(AnalysisUiTest)
#include "analysis_ui_test.moc"
