// The help window: the help page of the window's language (rich text with its
// picture, help/help_zh.html or help/help_en.html), or readme.txt (UTF-8
// text) when the page is missing, in a viewer inside the program, so that no
// outside launcher is needed.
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
  // The help of the program in `program_folder` (ending in '/'; the running
  // program's when empty).
  explicit HelpWindow(QWidget* parent = nullptr, const QString& program_folder = {});

  // The file to show in the language chosen: its help page, else readme.txt.
  QString path_for_language() const;

  // Reads `path` into the viewer, from the top: as rich text when its name
  // ends in .html (pictures from its folder), else as plain text. False,
  // with the viewer unchanged and `error` saying why, when it cannot be read.
  bool load(const QString& path, QString* error = nullptr);
  const QString& path() const { return path_; }
  QTextBrowser* text() const { return text_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  QTextBrowser* text_;
  QPushButton* close_;
  QString program_folder_;
  QString path_;
};

// Opens the help file at `path` in `window` (shown and raised), or tells the
// user with a message box ("HelpMissing", parent `parent`) that names the
// path when it is missing or cannot be read.
void show_help(HelpWindow& window, const QString& path, QWidget* parent);

}  // namespace qingshi::ui
