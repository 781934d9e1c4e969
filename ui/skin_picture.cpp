/*
 * Two painted widgets for skin pictures. TSkinImage fetches its picture from the loaded skin once,
 * at construction, sizes itself to it and lets the mouse through. TSkinButton starts with no
 * picture and takes one through SetPicture. Both draw their pixmap at their top-left corner.
 */
#include "ui/skin_picture.h"

#include <QPainter>

#include "ui/skin_loader.h"

namespace qel {

TSkinImage::TSkinImage(QWidget* parent, const char* name, QPoint place, const QString& entry)
    : QWidget(parent), pixmap_(SkinPicture(entry)), picture_(entry) {
    setObjectName(QLatin1String(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size is device-independent: a 200×100 pixmap at pixel ratio 2 gives a 100×50 widget. A
    // missing entry gives an empty size.
    const QSize size = pixmap_.isNull() ? QSize() : pixmap_.deviceIndependentSize().toSize();
    setGeometry(QRect(place, size));
}

void TSkinImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

TSkinButton::TSkinButton(QWidget* parent, const char* name, QRect place) : QAbstractButton(parent) {
    setObjectName(QLatin1String(name));
    setGeometry(place);
    setFocusPolicy(Qt::NoFocus);
}

void TSkinButton::SetPicture(const QString& entry) {
    if (entry.isEmpty() || entry == picture_) return;
    const QPixmap pixmap = SkinPicture(entry);
    // A failed lookup keeps the current picture and name, so the next call with the same entry
    // tries again.
    if (pixmap.isNull()) return;
    pixmap_ = pixmap;
    picture_ = entry;
    update();
}

void TSkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled() && !ownDisabledLook_) painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, pixmap_);
}

void TSkinButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (onHover) onHover(true);
}

void TSkinButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    if (onHover) onHover(false);
}

}  // namespace qel
