#include "ui/help_window.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/main_window.h"

namespace qingshi::ui {

namespace {

// The help is a few pages; a larger file is not a help file.
constexpr qint64 MAX_HELP_BYTES = 4 * 1024 * 1024;

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent, Qt::Window), text_(new QTextBrowser(this)) {
  setObjectName("HelpWindow");
  text_->setObjectName("HelpText");
  text_->setOpenLinks(false);  // plain text: nothing to follow
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  // A Song face: its Latin letters are half as wide as its Chinese ones, so
  // the columns of the text line up.
  text_->setFont(song_font(14));
  close_ = new QPushButton(this);
  close_->setObjectName("HelpClose");
  connect(close_, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
  resize(600, 640);
  retranslate();
}

void HelpWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

// The help text itself is readme.txt as it is.
void HelpWindow::retranslate() {
  setWindowTitle(tr("青石跳棋 帮助"));
  close_->setText(tr("关闭"));
}

bool HelpWindow::load(const QString& path, QString* error) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QFileInfo::exists(path) && !QFileInfo(path).isFile() ? tr("不是文件") : file.errorString();
    return false;
  }
  const QByteArray bytes = file.read(MAX_HELP_BYTES);
  if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  text_->setPlainText(QString::fromUtf8(bytes));
  text_->verticalScrollBar()->setValue(0);
  path_ = path;
  return true;
}

void show_help(HelpWindow& window, const QString& path, QWidget* parent) {
  QString error;
  if (!window.load(path, &error)) {
    QMessageBox box(QMessageBox::Warning, HelpWindow::tr("帮助"),
                    HelpWindow::tr("找不到帮助文件：%1").arg(path), QMessageBox::Ok, parent);
    box.setObjectName("HelpMissing");
    if (QFileInfo::exists(path)) box.setText(HelpWindow::tr("无法读取帮助文件：%1 (%2)").arg(path, error));
    box.exec();
    return;
  }
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace qingshi::ui
