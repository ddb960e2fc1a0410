/*
 * Shows a help page or a text file in a non-modal viewer window. load reads the file, shows it as
 * HTML or as plain text, and remembers its path. retranslate runs at construction and on each
 * LanguageChange. It resets the texts and font and reloads when path_for_language now names a
 * different file. show_help loads and raises the window, or reports the failure in a message box.
 */
#include "ui/help_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/app_paths.h"
#include "ui/help_files.h"
#include "ui/language.h"

namespace qingshi::ui {

namespace {

// The help is a few pages; a larger file is not a help file.
constexpr qint64 MAX_HELP_BYTES = 4 * 1024 * 1024;

}  // namespace

// An empty folder means the executable's directory, with '/' appended to match the trailing-slash
// form a caller passes.
HelpWindow::HelpWindow(QWidget* parent, const QString& program_folder)
    : QDialog(parent, Qt::Window),
      text_(new QTextBrowser(this)),
      program_folder_(program_folder.isEmpty() ? QCoreApplication::applicationDirPath() + "/"
                                               : program_folder) {
  setObjectName("HelpWindow");
  text_->setObjectName("HelpText");
  text_->setOpenLinks(false);  // the pages link only within themselves
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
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

// The page follows the language: the other language's page replaces it.
void HelpWindow::retranslate() {
  setWindowTitle(tr("青石跳棋 帮助"));
  close_->setText(tr("关闭"));
  text_->setFont(interface_font(14));
  // path_ is empty until a first successful load, so the retranslate in the constructor loads
  // nothing.
  if (!path_.isEmpty()) {
    const QString wanted = path_for_language();
    if (wanted != path_) load(wanted);
  }
}

QString HelpWindow::path_for_language() const {
  const QString page = help_page_path(english_chosen(), program_folder_);
  // When the language's page is not a regular file, help_file_path's file is shown instead.
  return QFileInfo(page).isFile() ? page : help_file_path(program_folder_);
}

bool HelpWindow::load(const QString& path, QString* error) {
  QFile file(path);
  // An existing non-file gets the "不是文件" error; otherwise QFile's own message is used.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QFileInfo::exists(path) && !QFileInfo(path).isFile() ? tr("不是文件") : file.errorString();
    return false;
  }
  // A longer file is cut at MAX_HELP_BYTES rather than refused. An empty file with no error loads
  // as an empty page.
  const QByteArray bytes = file.read(MAX_HELP_BYTES);
  if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  if (path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
    text_->setSearchPaths({QFileInfo(path).absolutePath()});
    text_->setHtml(QString::fromUtf8(bytes));
  } else {
    text_->setPlainText(QString::fromUtf8(bytes));
  }
  text_->verticalScrollBar()->setValue(0);
  // Set only on success, so a failed load keeps the old path for retranslate's comparison.
  path_ = path;
  return true;
}

void show_help(HelpWindow& window, const QString& path, QWidget* parent) {
  QString error;
  if (!window.load(path, &error)) {
    QMessageBox box(QMessageBox::Warning, HelpWindow::tr("帮助"),
                    HelpWindow::tr("找不到帮助文件：%1").arg(path), QMessageBox::Ok, parent);
    box.setObjectName("HelpMissing");
    // When the path exists, the read error replaces the missing-file text.
    if (QFileInfo::exists(path)) box.setText(HelpWindow::tr("无法读取帮助文件：%1 (%2)").arg(path, error));
    box.exec();
    return;
  }
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace qingshi::ui
