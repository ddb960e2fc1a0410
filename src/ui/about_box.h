// The About box: the program's icon, name and version and a close button, in
// the language in force, laid out by Qt's layouts.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qingshi::ui {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  QLabel* icon_label() const { return icon_; }
  QLabel* name_label() const { return name_; }
  QLabel* version_label() const { return version_; }
  QPushButton* close_button() const { return close_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  QLabel* icon_;
  QLabel* name_;
  QLabel* version_;
  QPushButton* close_;
};

}  // namespace qingshi::ui
