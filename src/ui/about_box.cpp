/*
 * Shows a fixed-size modal box with the program's icon, its translated name and its version beside
 * a default close button. The constructor makes the four child widgets, sets them in a row of
 * icon, text column and button column, fills the texts through retranslate() and centres the box
 * on its screen. Each LanguageChange event runs retranslate() again, which resets every text and
 * shrinks the name's font until it fits NAME_WIDTH.
 */
#include "ui/about_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/artwork.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "version.h"

namespace qingshi::ui {

namespace {
constexpr int NAME_WIDTH = 200;  // the name's room: a longer translation takes a smaller size
}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      icon_(new QLabel(this)),
      name_(new QLabel(this)),
      version_(new QLabel(this)),
      close_(new QPushButton(close_glyph_set(), QString(), this)) {
  setObjectName("AboutBox");
  setFont(interface_font(13));
  setModal(true);

  icon_->setObjectName("programIcon");
  icon_->setFixedSize(ABOUT_ICON_SIZE, ABOUT_ICON_SIZE);
  // Painted at the screen's device pixels, not enlarged.
  icon_->setPixmap(program_icon().pixmap(QSize(ABOUT_ICON_SIZE, ABOUT_ICON_SIZE), devicePixelRatioF()));
  name_->setObjectName("productName");
  // A fixed width, so that the shrinking loop in retranslate() measures against the same room the
  // label really has.
  name_->setFixedWidth(NAME_WIDTH);
  version_->setObjectName("version");
  // The version keeps its own 13-pixel font, taken from the first of these families that can be
  // matched, instead of the interface font.
  QFont tahoma;
  tahoma.setFamilies({"Tahoma", "DejaVu Sans", "Liberation Sans"});
  tahoma.setPixelSize(13);
  version_->setFont(tahoma);
  close_->setObjectName("closeButton");
  // As the default button it is pressed by Enter.
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(name_);
  texts->addWidget(version_);
  texts->addStretch();
  auto* button_column = new QVBoxLayout;
  button_column->addWidget(close_);
  button_column->addStretch();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  row->addLayout(button_column);
  // With SetFixedSize the dialog takes the layout's size and cannot be resized; it grows or
  // shrinks as the texts change.
  row->setSizeConstraint(QLayout::SetFixedSize);
  retranslate();

  // Moves the centre of the box's current rect onto the centre of the screen's free area, when the
  // box has a screen.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void AboutBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

void AboutBox::retranslate() {
  // The product's name in the language in force: 青石跳棋, Qingshi Checkers.
  setWindowTitle(tr("青石跳棋"));
  name_->setText(tr("青石跳棋"));
  // 25 pixels, bold; a longer name takes a smaller size that fits the label.
  QFont title = interface_font(25);
  title.setBold(true);
  // Steps down one pixel at a time, never below 12: if the name is 230 pixels wide at 25, it tries
  // 24, 23 and so on until it fits or reaches 12.
  while (title.pixelSize() > 12 && QFontMetrics(title).horizontalAdvance(name_->text()) > NAME_WIDTH)
    title.setPixelSize(title.pixelSize() - 1);
  name_->setFont(title);
  version_->setText(tr("版本 %1").arg(QStringLiteral(QINGSHI_VERSION)));
  close_->setText(tr("关闭"));
}

}  // namespace qingshi::ui
