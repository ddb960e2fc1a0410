// 战绩 (Statistics): games played, won, lost and drawn by mode and level, in a
// table, with a reset that asks first.
#pragma once

#include <QDialog>
#include <QString>

#include "ui/statistics.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qingshi::ui {

// The name shown for a mode key ("1v1", "2v2", "3p", "4p", "6p") and for a
// level key ("beginner", "novice", "junior", "intermediate", "advanced",
// "master", "custom"); an unknown key is shown as it is.
QString mode_display_name(const std::string& mode);
QString level_display_name(const std::string& level);

// A modal dialog ("StatisticsDialog") over `statistics`, which it shows in
// "StatisticsTable": one row per mode and level, known modes and levels in
// their order (levels from the weakest), then a total row. "StatisticsEmpty"
// says when there are no games yet. "StatisticsReset" asks in a message box
// ("StatisticsResetConfirm"; No and Escape keep everything) and then empties
// `statistics` and writes it to `path`; "StatisticsClose" closes.
class StatisticsDialog : public QDialog {
  Q_OBJECT

 public:
  StatisticsDialog(Statistics& statistics, QString path, QWidget* parent = nullptr);

  // Fills the table again from the statistics (after a game was counted).
  void refresh();
  QTableWidget* table() const { return table_; }

 signals:
  // The statistics were emptied; `saved` is false when the file could not be
  // written (the dialog has told the user).
  void statistics_reset(bool saved);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void ask_reset();

  Statistics& statistics_;
  QString path_;
  QLabel* empty_;
  QTableWidget* table_;
  QPushButton* reset_;
  QPushButton* close_;
};

}  // namespace qingshi::ui
