// The help window: readme.txt (UTF-8 text) in a text viewer inside the
// program, so that no outside launcher is needed.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextBrowser;

namespace qingshi::ui {

// A window of its own ("HelpWindow") beside the game, not modal, with the
// text in "HelpText" and a close button ("HelpClose").
class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Reads `path` into the viewer, from the top; false, with the viewer
  // unchanged and `error` saying why, when it cannot be read.
  bool load(const QString& path, QString* error = nullptr);
  const QString& path() const { return path_; }
  QTextBrowser* text() const { return text_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  QTextBrowser* text_;
  QPushButton* close_;
  QString path_;
};

// Opens the help file at `path` in `window` (shown and raised), or tells the
// user with a message box ("HelpMissing", parent `parent`) that names the
// path when it is missing or cannot be read.
void show_help(HelpWindow& window, const QString& path, QWidget* parent);

}  // namespace qingshi::ui
