#include "ui/untPrincipal.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <chrono>
#include <thread>

#include "control/untValidate.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"

namespace qel {

TfrmPrincipal::TfrmPrincipal(QWidget* parent)
    : QWidget(parent), lblStatus_(new QLabel(this)), tmrOneSec_(new QTimer(this)) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QString::fromStdString(Tr(TMsg::Title)));
    setFixedSize(310, 587);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setGeometry(12, 37, 286, 15);
    WindowComponentInfo.bCanClose = false;

    tmrOneSec_->setInterval(1000);
    connect(tmrOneSec_, &QTimer::timeout, this, &TfrmPrincipal::tmrOneSecTimer);
    tmrOneSec_->start();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmPrincipal::commitDataRequest,
            Qt::DirectConnection);
}

void TfrmPrincipal::tmrOneSecTimer() {
    if (!AppInfo.bIsRunning) ++AppInfo.nTimesToClose;
}

bool TfrmPrincipal::FormCloseQuery() {
    if (AppInfo.bForceAppTerminate) WindowComponentInfo.bCanClose = true;
    if (!WindowComponentInfo.bCanClose) return false;
    try {
        AppInfo.nTimesToClose = 0;
        AppInfo.bIsRunning = false;
        hide();
        if (Validate) Validate->SaveGeneralIniCloseApp();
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
