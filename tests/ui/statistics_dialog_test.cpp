// The 战绩 dialog: its table by mode and level with a total, and the reset
// that asks first (Escape keeps everything; Clear empties the file too).
#include "ui/statistics_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "ui/language.h"

using namespace qingshi::ui;

namespace {

// Collects the text of every column in one row, in column order; a cell without an item gives an
// empty string, so a blank cell such as the total row's level compares as "" instead of
// dereferencing null.
QStringList row_texts(const QTableWidget* table, int row) {
  QStringList texts;
  for (int column = 0; column < table->columnCount(); ++column)
    texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
  return texts;
}

// Answers the next message box named `name` with `answer` once it is shown.
void answer_box(QObject* context, const char* name, std::function<void(QMessageBox*)> answer, bool& seen) {
  // The zero-delay timer is queued before the caller's click, and the click then blocks in the
  // message box's own event loop, which runs the timer while the box is the active modal widget.
  // If another box or none is active, nothing is answered and `seen` stays false, which the caller
  // then checks. `seen` is captured by reference, so it must outlive the click.
  QTimer::singleShot(0, context, [=, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->objectName() != QLatin1String(name)) return;
    seen = true;
    answer(box);
  });
}

}  // namespace

// Qt Test runs the private slots in declaration order on one object, calling init() before each,
// so members persist between tests unless init() resets them.
class StatisticsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void tableListsModesAndLevelsInOrderWithATotal();
  void emptyStatisticsSayNoGamesYet();
  void escapeKeepsAndClearEmptiesTheFile();
  void followsTheLanguage();

 private:
  // Held by pointer so that init() can replace it; replacing it deletes the previous test's folder
  // and its statistics file.
  std::unique_ptr<QTemporaryDir> dir_;
  QString path_;
  // The dialog acts on this very object: a game recorded after construction shows after refresh(),
  // and a confirmed reset leaves it empty.
  Statistics stats_;
};

void StatisticsDialogTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  path_ = dir_->filePath(STATISTICS_FILE);
  // Needed because the object outlives each test; without it, counts from earlier tests, such as
  // the master win recorded in the table test, would pile up.
  stats_.reset();
  // Recorded out of order: the table puts levels from the weakest.
  for (int i = 0; i < 3; ++i) stats_.record("1v1", "master", Outcome::Lost);
  // Totals recorded here: 9 played (3 + 3 + 1 + 1 + 1), 4 won, 4 lost, 1 drawn; the table test
  // checks these figures.
  stats_.record("1v1", "junior", Outcome::Won);
  stats_.record("1v1", "junior", Outcome::Won);
  stats_.record("1v1", "junior", Outcome::Lost);
  stats_.record("2v2", "beginner", Outcome::Drawn);
  stats_.record("1v1", "beginner", Outcome::Won);
  stats_.record("9p", "odd", Outcome::Won);
  std::string error;
  // The saved file is what the reset test later reloads to prove it was emptied.
  QVERIFY(stats_.save(path_.toStdString(), error));
}

void StatisticsDialogTest::tableListsModesAndLevelsInOrderWithATotal() {
  StatisticsDialog dialog(stats_, path_);
  const QTableWidget* table = dialog.table();
  // Five mode-and-level pairs plus the total row.
  QCOMPARE(table->rowCount(), 6);
  // Mode, level, played, won, lost, drawn, share won (in Chinese, the source language).
  QCOMPARE(row_texts(table, 0), QStringList({"两人对战 (1v1)", "新手", "1", "1", "0", "0", "100%"}));
  // 2 of 3 won is 66.7%, shown as 67%, so the share is rounded to the nearest whole percent rather
  // than cut.
  QCOMPARE(row_texts(table, 1), QStringList({"两人对战 (1v1)", "初级", "3", "2", "1", "0", "67%"}));
  QCOMPARE(row_texts(table, 2), QStringList({"两人对战 (1v1)", "大师", "3", "0", "3", "0", "0%"}));
  // A draw does not count as a win, so the share is 0%.
  QCOMPARE(row_texts(table, 3), QStringList({"四人组队 (2v2)", "新手", "1", "0", "0", "1", "0%"}));
  // Unknown keys are shown as they are.
  QCOMPARE(row_texts(table, 4), QStringList({"9p", "odd", "1", "1", "0", "0", "100%"}));
  // 4 of 9 is 44.4%, shown as 44%; the total leaves the level column empty.
  QCOMPARE(row_texts(table, 5), QStringList({"合计", "", "9", "4", "4", "1", "44%"}));
  QVERIFY(table->item(5, 0)->font().bold());
  // isVisibleTo is used because the dialog is never shown here; it checks visibility relative to
  // the dialog instead of on screen.
  QVERIFY(!dialog.findChild<QLabel*>("StatisticsEmpty")->isVisibleTo(&dialog));
  QVERIFY(dialog.findChild<QPushButton*>("StatisticsReset")->isEnabled());

  // A game counted while the dialog is open shows after refresh.
  stats_.record("1v1", "master", Outcome::Won);
  dialog.refresh();
  // Master now has 4 played and 1 won, so 25%.
  QCOMPARE(row_texts(table, 2), QStringList({"两人对战 (1v1)", "大师", "4", "1", "3", "0", "25%"}));
}

void StatisticsDialogTest::emptyStatisticsSayNoGamesYet() {
  Statistics none;
  StatisticsDialog dialog(none, path_);
  // With no games there is no total row either.
  QCOMPARE(dialog.table()->rowCount(), 0);
  QVERIFY(dialog.findChild<QLabel*>("StatisticsEmpty")->isVisibleTo(&dialog));
  QVERIFY(!dialog.findChild<QLabel*>("StatisticsEmpty")->text().isEmpty());
  QVERIFY(!dialog.findChild<QPushButton*>("StatisticsReset")->isEnabled());
}

void StatisticsDialogTest::escapeKeepsAndClearEmptiesTheFile() {
  StatisticsDialog dialog(stats_, path_);
  dialog.show();
  QSignalSpy reset(&dialog, &StatisticsDialog::statistics_reset);
  auto* button = dialog.findChild<QPushButton*>("StatisticsReset");

  bool seen = false;
  // Escape on the confirmation counts as a refusal: no signal, all 9 games kept, table unchanged.
  answer_box(
      this, "StatisticsResetConfirm", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, seen);
  button->click();
  QVERIFY(seen);
  QCOMPARE(reset.count(), 0);
  QCOMPARE(stats_.total().played(), 9);
  QCOMPARE(dialog.table()->rowCount(), 6);

  seen = false;
  answer_box(
      this, "StatisticsResetConfirm", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, seen);
  button->click();
  QVERIFY(seen);
  QCOMPARE(reset.count(), 1);
  // The signal carries true as its first argument.
  QCOMPARE(reset.front().front().toBool(), true);
  QVERIFY(stats_.empty());
  QCOMPARE(dialog.table()->rowCount(), 0);
  Statistics reloaded;
  // Seeded with a game so that an empty result shows load replaced the counts from the emptied
  // file rather than adding to them.
  reloaded.record("1v1", "junior", Outcome::Won);
  std::string error;
  QVERIFY(reloaded.load(path_.toStdString(), error));
  QVERIFY2(reloaded.empty(), "the file is emptied too");
}

void StatisticsDialogTest::followsTheLanguage() {
  StatisticsDialog dialog(stats_, path_);
  // The language is global to the process; QTRY_COMPARE waits because the dialog retranslates
  // through events, and the test switches back to Chinese at the end.
  set_language(LanguageChoice::English);
  QTRY_COMPARE(dialog.windowTitle(), QString("Statistics"));
  // Column 2 of the header is the played count.
  QCOMPARE(dialog.table()->horizontalHeaderItem(2)->text(), QString("Played"));
  QCOMPARE(row_texts(dialog.table(), 0).mid(0, 2), QStringList({"Two players (1v1)", "Beginner"}));
  QCOMPARE(row_texts(dialog.table(), 5).front(), QString("Total"));
  set_language(LanguageChoice::Chinese);
  QTRY_COMPARE(dialog.windowTitle(), QString("战绩"));
  QCOMPARE(row_texts(dialog.table(), 0).mid(0, 2), QStringList({"两人对战 (1v1)", "新手"}));
}

// Builds the application object and runs the slots above.
QTEST_MAIN(StatisticsDialogTest)
#include "statistics_dialog_test.moc"
