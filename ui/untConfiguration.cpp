/*
 * Runs the configuration dialog's modal cycle, its page switching, the editing aids that enable
 * fields and move codecs between lists, the change tracking and the dragging of the borderless
 * window. ShowModal and showEvent reset the outcome, and CloseWith records it before ending exec,
 * so ShowModal answers whatever the last CloseWith set. Control handlers call
 * genericComponentChange or audioComponentChange, which only ever raise myModalResult. A drag
 * starts from a press on the background, or through eventFilter on a watched control. StartDrag
 * grabs the mouse, moves then follow the pointer, and the left release ends the grab.
 */
#include "ui/untConfiguration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "core/untVariables.h"

namespace qel {

TfrmConfiguration::TfrmConfiguration(QWidget* parent) : QDialog(parent) { CreateControls(); }

TfrmConfiguration::~TfrmConfiguration() = default;

TConfigOutcome_OPT TfrmConfiguration::ShowModal() {
    // A closing that bypasses CloseWith, such as Escape, leaves this value, so ShowModal then
    // answers CONFIG_UNCHANGED.
    closedWith_ = CONFIG_UNCHANGED;
    exec();
    return closedWith_;
}

TConfigOutcome_OPT TfrmConfiguration::Outcome() const { return closedWith_; }

void TfrmConfiguration::CloseWith(TConfigOutcome_OPT outcome) {
    closedWith_ = outcome;
    // Only CONFIG_UNCHANGED rejects; any other outcome, CONFIG_DEVICESONLY included, accepts.
    done(outcome == CONFIG_UNCHANGED ? QDialog::Rejected : QDialog::Accepted);
}

void TfrmConfiguration::showEvent(QShowEvent* event) {
    closedWith_ = CONFIG_UNCHANGED;
    FormShow();
    QDialog::showEvent(event);
}

void TfrmConfiguration::ShowPage(TPage page) {
    for (int i = 0; i < kPageCount; ++i) {
        // Only the chosen page's tab stays visible, so the tab bar offers nothing but the current
        // page. Its tool button is checked and every other one is unchecked. Tabs must be in TPage
        // order.
        pgcConfiguration_->setTabVisible(i, i == page);
        toolButtons_[i]->setChecked(i == page);
    }
    pgcConfiguration_->setCurrentIndex(page);
}

void TfrmConfiguration::cmdCodecAddClick() {
    if (lstCodecAvailable_->currentRow() < 0 || !lstCodecAvailable_->currentItem()->isSelected())
        return;
    // takeItem hands the item over to the other list, where it is appended at the end. The current
    // row must also be selected, so a current row without a selection moves nothing.
    lstCodecSelected_->addItem(lstCodecAvailable_->takeItem(lstCodecAvailable_->currentRow()));
    genericComponentChange();
}

void TfrmConfiguration::cmdCodecDelClick() {
    if (lstCodecSelected_->currentRow() < 0 || !lstCodecSelected_->currentItem()->isSelected())
        return;
    lstCodecAvailable_->addItem(lstCodecSelected_->takeItem(lstCodecSelected_->currentRow()));
    genericComponentChange();
}

void TfrmConfiguration::chkSIPProxy2Click() {
    txtSIPProxy2_->setEnabled(chkSIPProxy2_->isChecked());
    txtSIPProxyAlias2_->setEnabled(chkSIPProxy2_->isChecked());
    genericComponentChange();
}

void TfrmConfiguration::chkCatchTelURLRequestClick() {
    txtPrefixTelURLRequest_->setEnabled(chkCatchTelURLRequest_->isChecked());
    genericComponentChange();
}

void TfrmConfiguration::chkIntegratorEnabledClick() {
    const bool enabled = chkIntegratorEnabled_->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(cboIntegratorMethod_), static_cast<QWidget*>(txtIntegratorTarget_),
          static_cast<QWidget*>(txtIntegratorSeparator1_),
          static_cast<QWidget*>(txtIntegratorSeparator2_)})
        w->setEnabled(enabled);
    genericComponentChange();
}

void TfrmConfiguration::genericComponentChange() { myModalResult = CONFIG_CHANGED; }

void TfrmConfiguration::audioComponentChange() {
    // Never lowers CONFIG_CHANGED. A device change alone reports CONFIG_DEVICESONLY; a device
    // change after any other change still reports CONFIG_CHANGED.
    if (myModalResult != CONFIG_CHANGED) myModalResult = CONFIG_DEVICESONLY;
}

void TfrmConfiguration::cmdAccountCancelClick() { CloseWith(CONFIG_UNCHANGED); }

void TfrmConfiguration::lnkAccountWebSiteClick(const QString& link) {
    QDesktopServices::openUrl(QUrl(link));
}

void TfrmConfiguration::grpIntegratorDblClick() {
    // The first two double-clicks only count. The third resets the count and shows the tray
    // message, so it appears on every third double-click.
    if (++mySNCount <= 2) return;
    mySNCount = 0;
    if (Validate)
        Validate->ShowTrayIconMessage(MSG_TRAYINFO,
                                      "SN: " + std::to_string(AppInfo.nCountSIPMsgNotify), 5);
}

bool TfrmConfiguration::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grpIntegrator_) {
        if (event->type() == QEvent::MouseButtonDblClick) grpIntegratorDblClick();
        // Returns false so the group still receives its own events.
        return false;
    }
    auto* control = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if (!control || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                     type != QEvent::MouseButtonRelease))
        return false;
    // The bar, the title and the logo drag the window; their points go to window coordinates.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Example: a press at (5,3) on a control whose top-left lies at (20,10) in the window arrives
    // here as (25,13).
    QMouseEvent mapped(type, control->mapTo(this, mouse->position().toPoint()),
                       mouse->globalPosition(), mouse->button(), mouse->buttons(),
                       mouse->modifiers());
    if (type == QEvent::MouseButtonPress) {
        StartDrag(&mapped);
    } else if (type == QEvent::MouseMove) {
        mouseMoveEvent(&mapped);
    } else {
        mouseReleaseEvent(&mapped);
    }
    // Consumed, so the watched control never sees these mouse events.
    return true;
}

void TfrmConfiguration::mousePressEvent(QMouseEvent* event) {
    // Presses that the pages' controls let through do not drag; the background does.
    if (!childAt(event->position().toPoint())) StartDrag(event);
}

void TfrmConfiguration::StartDrag(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // grabMouse keeps moves and the release coming to this window even when the pointer leaves it.
    grabMouse();
    drag_.bPainelPrincipalCapturing = true;
    drag_.pntPainelMouseDownSpot = event->position().toPoint();
    drag_.pntPainelPrincipalInitPos = pos();
}

void TfrmConfiguration::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_.bPainelPrincipalCapturing) return;
    // The press spot stays under the pointer. With the spot at (50,10) and a move reported at
    // (60,15), the window shifts by (10,5). The next move is measured from the new place, so the
    // shifts do not add up.
    move(pos() + event->position().toPoint() - drag_.pntPainelMouseDownSpot);
}

void TfrmConfiguration::mouseReleaseEvent(QMouseEvent* event) {
    if (!drag_.bPainelPrincipalCapturing || event->button() != Qt::LeftButton) return;
    releaseMouse();
    drag_.bPainelPrincipalCapturing = false;
    // Stores the sum of the window's coordinates, e.g. 500 for a window at (300,200).
    drag_.nPosForm = x() + y();
}

}  // namespace qel
