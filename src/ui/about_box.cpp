#include "ui/about_box.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "ui/artwork.h"
#include "ui/main_window.h"

namespace qingshi::ui {

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("AboutBox");
  setWindowTitle("青石跳棋");
  setFont(song_font(13));
  setFixedSize(372, 135);
  setModal(true);

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setGeometry(16, 16, ABOUT_ICON_SIZE, ABOUT_ICON_SIZE);
  // Painted at the screen's device pixels, not enlarged.
  ProgramIcon->setPixmap(program_icon().pixmap(QSize(ABOUT_ICON_SIZE, ABOUT_ICON_SIZE), devicePixelRatioF()));

  ProductName = new QLabel("青石跳棋", this);
  ProductName->setObjectName("ProductName");
  ProductName->setGeometry(76, 16, 200, 25);
  QFont title = song_font(25);
  title.setBold(true);
  ProductName->setFont(title);

  Version = new QLabel("Ver2.1 Build 2188", this);
  Version->setObjectName("Version");
  Version->setGeometry(76, 44, 200, 13);
  QFont tahoma;
  tahoma.setFamilies({"Tahoma", "DejaVu Sans", "Liberation Sans"});
  tahoma.setPixelSize(13);
  Version->setFont(tahoma);

  BitBtn1 = new QPushButton(close_glyph_set(), "关闭", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(280, 20, 75, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

}  // namespace qingshi::ui
