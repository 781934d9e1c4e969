/*
 * Builds a frameless, translucent window fixed at 276 by 338 pixels that holds one default button,
 * and on every show clips it to that size with 5.5-pixel rounded corners.
 */
#include "ui/untSlideForm.h"

#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

namespace qel {

TfrmSlideFormLeft::TfrmSlideFormLeft(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSlideFormLeft"));
    setFixedSize(276, 338);
    setAttribute(Qt::WA_TranslucentBackground);
    new QPushButton(this);
}

void TfrmSlideFormLeft::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 5.5, 5.5);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

}  // namespace qel
