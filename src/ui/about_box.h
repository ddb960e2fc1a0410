// The About box: product name, version and a close button, in the language
// in force.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qingshi::ui {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
};

}  // namespace qingshi::ui
