#include "ui/about_box.h"

#include <QEvent>
#include <QFontMetrics>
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
  setFont(song_font(13));
  setFixedSize(372, 135);
  setModal(true);

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setGeometry(16, 16, ABOUT_ICON_SIZE, ABOUT_ICON_SIZE);
  // Painted at the screen's device pixels, not enlarged.
  ProgramIcon->setPixmap(program_icon().pixmap(QSize(ABOUT_ICON_SIZE, ABOUT_ICON_SIZE), devicePixelRatioF()));

  ProductName = new QLabel(this);
  ProductName->setObjectName("ProductName");
  ProductName->setGeometry(76, 16, 200, 25);

  Version = new QLabel("Ver2.1 Build 2188", this);
  Version->setObjectName("Version");
  Version->setGeometry(76, 44, 200, 13);
  QFont tahoma;
  tahoma.setFamilies({"Tahoma", "DejaVu Sans", "Liberation Sans"});
  tahoma.setPixelSize(13);
  Version->setFont(tahoma);

  BitBtn1 = new QPushButton(close_glyph_set(), QString(), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(280, 20, 75, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  retranslate();

  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void TAboutBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

void TAboutBox::retranslate() {
  // The product's name in the language in force: 青石跳棋, Qingshi Checkers.
  setWindowTitle(tr("青石跳棋"));
  ProductName->setText(tr("青石跳棋"));
  // 25 pixels, bold; a longer name takes a smaller size that fits the label.
  QFont title = song_font(25);
  title.setBold(true);
  while (title.pixelSize() > 12 &&
         QFontMetrics(title).horizontalAdvance(ProductName->text()) > ProductName->width())
    title.setPixelSize(title.pixelSize() - 1);
  ProductName->setFont(title);
  BitBtn1->setText(tr("关闭"));
}

}  // namespace qingshi::ui
