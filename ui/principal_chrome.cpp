// The main window's own chrome: its rounded shape, the drag by its pictures and
// labels with the click guard, minimise, close, the tray icon and the notices.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QWindow>
#include <chrono>
#include <thread>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "ui/desktop_notices.h"
#include "ui/display_text.h"
#include "ui/program_icon.h"
#include "ui/untPrincipal.h"

namespace qel {

namespace {

constexpr qreal kCornerRadius = 19.5;  // corner ellipses of 39 x 39

TWindowPanelComponentInfo& Drag() { return WindowComponentInfo.MyWindowPrincipalComponentInfo; }

// A client on Wayland cannot place its window; the compositor moves it instead.
bool CompositorMoves() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void TfrmPrincipal::ApplyWindowShape() {
    // The mask cuts the corners on any X server; with a compositor the translucent
    // background also lets the background picture's antialiased edge show.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), kCornerRadius, kCornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmPrincipal::CreateTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    tryPrincipal_ = new QSystemTrayIcon(ProgramIcon(), this);
    tryPrincipal_->setToolTip(windowTitle());
    connect(tryPrincipal_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    tryPrincipalClick();
            });
    tryPrincipal_->show();
}

int TfrmPrincipal::PositionStamp() const { return x() + y(); }

// No click, key or handler-run click acts while a drag has moved the window.
bool TfrmPrincipal::ClickAllowed() const { return liveStamp_ == Drag().nPosForm; }

void TfrmPrincipal::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    try {
        const QPoint spot = event->position().toPoint();
        Drag().bPainelPrincipalCapturing = true;
        Drag().pntPainelMouseDownSpot = {spot.x(), spot.y()};
        Drag().pntPainelPrincipalInitPos = {x(), y()};
        Drag().nPosForm = PositionStamp();
        liveStamp_ = PositionStamp();
        dragOffset_ = event->globalPosition().toPoint() - pos();
        if (CompositorMoves() && windowHandle() && windowHandle()->startSystemMove())
            Drag().bPainelPrincipalCapturing = false;
    } catch (...) {
    }
}

void TfrmPrincipal::mouseMoveEvent(QMouseEvent* event) {
    if (!Drag().bPainelPrincipalCapturing) return;
    try {
        // From the pointer on the screen: the pressed point stays under it.
        move(event->globalPosition().toPoint() - dragOffset_);
        liveStamp_ = PositionStamp();
    } catch (...) {
    }
}

void TfrmPrincipal::mouseReleaseEvent(QMouseEvent*) {
    if (!Drag().bPainelPrincipalCapturing) return;
    try {
        Drag().bPainelPrincipalCapturing = false;
        Drag().nPosForm = PositionStamp();
        liveStamp_ = PositionStamp();
    } catch (...) {
    }
}

void TfrmPrincipal::imgMinimizeClick() {
    if (!ClickAllowed()) return;
    try {
        // Without a tray the window must stay reachable from the task bar.
        if (tryPrincipal_ == nullptr) {
            showMinimized();
            return;
        }
        hide();
        setWindowState(windowState() | Qt::WindowMinimized);
    } catch (...) {
    }
}

void TfrmPrincipal::imgCloseClick() {
    if (!ClickAllowed()) return;
    try {
        const bool yes = ShowAppMessage(MSG_BOXYESNO, Tr(TMsg::CloseQuestion)) == IDYES;
        WindowComponentInfo.bCanClose = yes;
        if (yes) close();
    } catch (...) {
    }
}

void TfrmPrincipal::tryPrincipalClick() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmPrincipal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    try {
        cboNumber_->setFocus(Qt::OtherFocusReason);
    } catch (...) {
    }
}

void TfrmPrincipal::ShowLikeTrayClick() { tryPrincipalClick(); }

void TfrmPrincipal::FlashWindow() { QApplication::alert(this); }

void TfrmPrincipal::BringToForeground() {
    raise();
    activateWindow();
}

void TfrmPrincipal::RaiseWithoutActivating() {
    // A minimised window comes back without taking the focus; a hidden one (closing) stays hidden.
    if (isMinimized()) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        showNormal();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    raise();
}

void TfrmPrincipal::ShowTrayMessage(TTrayMessages_OPT kind, const std::string& title,
                                    const std::string& text, int timeoutMs) {
    const QString heading = SafeDisplayText(title);
    const QString body = SafeDisplayText(text).trimmed();
    if (tryPrincipal_ != nullptr) {
        const QSystemTrayIcon::MessageIcon icon = kind == MSG_TRAYERROR ? QSystemTrayIcon::Critical
                                                  : kind == MSG_TRAYWARNING
                                                      ? QSystemTrayIcon::Warning
                                                      : QSystemTrayIcon::Information;
        tryPrincipal_->showMessage(heading, body, icon, timeoutMs);
        return;
    }
    if (SendDesktopNotice(kind, heading, body, timeoutMs)) return;
    // Neither a tray nor a notification service: the message stays readable in the window.
    lblNotice_->setText(heading + QStringLiteral("\n") + body);
    lblNotice_->show();
    lblNotice_->raise();
    tmrNotice_->start(timeoutMs);
}

// ---- close ----

bool TfrmPrincipal::FormCloseQuery() {
    if (AppInfo.bForceAppTerminate) WindowComponentInfo.bCanClose = true;
    if (!WindowComponentInfo.bCanClose) return false;
    try {
        AppInfo.nTimesToClose = 0;
        AppInfo.bIsRunning = false;
        hide();
        if (tryPrincipal_ != nullptr) tryPrincipal_->hide();
        if (Validate) {
            Validate->SaveGeneralIniCloseApp();
            Validate->DisableSIP();
        }
        // Engine events and timer ticks keep arriving while we wait.
        while (AppInfo.nTimesToClose <= 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
    } catch (...) {
    }
    return true;
}

void TfrmPrincipal::FormClose() { RequestTermination(); }

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        event->accept();
        FormClose();
    } else {
        event->ignore();
    }
}

int TfrmPrincipal::ExecQueryEndSession() {
    try {
        AppInfo.bForceAppTerminate = true;
        close();
        RequestTermination();
        return 1;
    } catch (...) {
        return 0;
    }
}

void TfrmPrincipal::commitDataRequest(QSessionManager& manager) {
    // The desktop session is ending: close without asking, saving what must be saved.
    if (ExecQueryEndSession() == 0) manager.cancel();
}

}  // namespace qel
