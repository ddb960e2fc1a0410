/*
 * Shows the Statistics tallies in a read-only table with a total row, and lets the user clear
 * them. MODES and LEVELS map keys to translatable names and set the display order. refresh copies
 * the tallies, sorts them by that order and refills every row; retranslate calls it, so names
 * follow a language change. ask_reset clears the shared Statistics object, saves it to the path
 * given at construction, refreshes the table and emits statistics_reset with the save result.
 */
#include "ui/statistics_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace qingshi::ui {

namespace {

// Mode keys with their display names. The array's order is the order of modes in the table, and
// the names are marked for translation in the dialog's context.
constexpr std::array<std::pair<const char*, const char*>, 5> MODES = {{
    {"1v1", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "两人对战 (1v1)")},
    {"2v2", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "四人组队 (2v2)")},
    {"3p", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "三人 (3p)")},
    {"4p", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "四人 (4p)")},
    {"6p", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "六人 (6p)")},
}};

// Level keys from the weakest to the strongest, which orders the rows within one mode.
constexpr std::array<std::pair<const char*, const char*>, 7> LEVELS = {{
    {"beginner", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "新手")},
    {"novice", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "入门")},
    {"junior", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "初级")},
    {"intermediate", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "中级")},
    {"advanced", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "高级")},
    {"master", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "大师")},
    {"custom", QT_TRANSLATE_NOOP("qingshi::ui::StatisticsDialog", "自定义")},
}};

// Table columns from left to right. COLUMNS comes last and is their count (seven), which sizes the
// table.
enum Column {
  ModeColumn,
  LevelColumn,
  PlayedColumn,
  WonColumn,
  LostColumn,
  DrawnColumn,
  RateColumn,
  COLUMNS
};

// Finds `key` among the pairs' first members by a linear search and returns its index, or N when
// it is absent, so unknown keys sort after every known one.
template <size_t N>
size_t rank(const std::array<std::pair<const char*, const char*>, N>& names, const std::string& key) {
  for (size_t i = 0; i < N; ++i)
    if (key == names[i].first) return i;
  return N;
}

template <size_t N>
QString display_name(const std::array<std::pair<const char*, const char*>, N>& names,
                     const std::string& key) {
  const size_t i = rank(names, key);
  // An unknown key, such as a mode not in MODES, is shown as stored and is not translated.
  if (i == N) return QString::fromStdString(key);
  // The context must match the one given to QT_TRANSLATE_NOOP above, or the lookup finds no
  // translation.
  return QCoreApplication::translate("qingshi::ui::StatisticsDialog", names[i].second);
}

QTableWidgetItem* cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  // With only the enabled flag, the cell can be neither selected nor edited.
  item->setFlags(Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The share of games won, as a whole percent; a dash before any game.
QString win_rate(const Tally& t) {
  if (t.played() == 0) return QStringLiteral("–");
  // Rounds to the nearest whole percent: 2 won of 3 played gives 66.67, shown as 67%.
  return QStringLiteral("%1%").arg(qRound(100.0 * t.won / t.played()));
}

}  // namespace

QString mode_display_name(const std::string& mode) {
  return display_name(MODES, mode);
}
QString level_display_name(const std::string& level) {
  return display_name(LEVELS, level);
}

// Every widget is created with the dialog as parent, which owns it. The texts are set by
// retranslate at the end, which also fills the table.
StatisticsDialog::StatisticsDialog(Statistics& statistics, QString path, QWidget* parent)
    : QDialog(parent),
      statistics_(statistics),
      path_(std::move(path)),
      empty_(new QLabel(this)),
      table_(new QTableWidget(0, COLUMNS, this)),
      reset_(new QPushButton(this)),
      close_(new QPushButton(this)) {
  setObjectName("StatisticsDialog");
  setModal(true);
  empty_->setObjectName("StatisticsEmpty");
  table_->setObjectName("StatisticsTable");
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  reset_->setObjectName("StatisticsReset");
  close_->setObjectName("StatisticsClose");
  close_->setDefault(true);
  connect(reset_, &QPushButton::clicked, this, &StatisticsDialog::ask_reset);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(empty_);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  resize(560, 360);
  retranslate();
}

void StatisticsDialog::changeEvent(QEvent* event) {
  // Texts are set again on a language change, before the base class sees the event.
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

void StatisticsDialog::retranslate() {
  setWindowTitle(tr("战绩"));
  empty_->setText(tr("还没有下完的对局。下完一局后，这里按模式和难度列出胜、负、和的局数。"));
  table_->setHorizontalHeaderLabels(
      {tr("模式"), tr("难度"), tr("局数"), tr("胜"), tr("负"), tr("和"), tr("胜率")});
  reset_->setText(tr("清除战绩…"));
  close_->setText(tr("关闭"));
  // The table is refilled because the mode and level names and the total row's label are
  // translated too.
  refresh();
}

void StatisticsDialog::refresh() {
  // The map orders rows by their key strings, so the rows are copied out and sorted again by their
  // place in MODES and LEVELS. stable_sort keeps the map's string order among equal ranks, such as
  // two unknown modes. Example: ("1v1", "master") ranks (0, 5) and comes before ("2v2",
  // "beginner") at (1, 0).
  std::vector<std::pair<TallyKey, Tally>> rows(statistics_.rows().begin(), statistics_.rows().end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    const auto key = [](const TallyKey& k) {
      return std::tuple(rank(MODES, k.first), rank(LEVELS, k.second));
    };
    return key(a.first) < key(b.first);
  });
  const bool any = !rows.empty();
  empty_->setVisible(!any);
  reset_->setEnabled(any);
  // One extra row holds the total when there are tallies. With none there are no rows at all, and
  // only the empty label shows.
  table_->setRowCount(any ? static_cast<int>(rows.size()) + 1 : 0);
  // Replaces all seven cells of a row. The table owns the new items and deletes the ones they
  // replace.
  const auto fill = [this](int row, const QString& mode, const QString& level, const Tally& t) {
    table_->setItem(row, ModeColumn, cell(mode, false));
    table_->setItem(row, LevelColumn, cell(level, false));
    table_->setItem(row, PlayedColumn, cell(QString::number(t.played()), true));
    table_->setItem(row, WonColumn, cell(QString::number(t.won), true));
    table_->setItem(row, LostColumn, cell(QString::number(t.lost), true));
    table_->setItem(row, DrawnColumn, cell(QString::number(t.drawn), true));
    table_->setItem(row, RateColumn, cell(win_rate(t), true));
  };
  int row = 0;
  for (const auto& [key, t] : rows)
    fill(row++, mode_display_name(key.first), level_display_name(key.second), t);
  if (!any) return;
  // The total row follows the last tally, with an empty level cell and bold text in every column.
  fill(row, tr("合计"), QString(), statistics_.total());
  for (int column = 0; column < COLUMNS; ++column) {
    QFont font = table_->item(row, column)->font();
    font.setBold(true);
    table_->item(row, column)->setFont(font);
  }
}

void StatisticsDialog::ask_reset() {
  QMessageBox box(QMessageBox::Question, tr("清除战绩"), tr("清除所有模式和难度的战绩吗？清除后不能恢复。"),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("StatisticsResetConfirm");
  // No is both the default and the escape button, so Enter or Escape keeps the tallies.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(tr("清除"));
  box.button(QMessageBox::No)->setText(tr("保留"));
  if (box.exec() != QMessageBox::Yes) return;
  // The tallies are cleared in memory before the save, so they stay cleared even when writing
  // fails. The table is refreshed either way.
  statistics_.reset();
  std::string error;
  // The path is converted with the platform's file-name encoding.
  const bool saved = statistics_.save(QFile::encodeName(path_).toStdString(), error);
  refresh();
  if (!saved) {
    QMessageBox warning(QMessageBox::Warning, tr("清除战绩"),
                        tr("战绩已清除，但无法写入 %1：%2").arg(path_, QString::fromStdString(error)),
                        QMessageBox::Ok, this);
    warning.setObjectName("StatisticsSaveFailed");
    warning.exec();
  }
  // Emitted after any warning has been closed, with whether the file was written.
  emit statistics_reset(saved);
}

}  // namespace qingshi::ui
