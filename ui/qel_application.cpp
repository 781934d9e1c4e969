/*
 * Builds the application object with its desktop identity and catches exceptions that escape any
 * event handler. It reports them as message 1001 instead of letting them end the program.
 */
#include "ui/qel_application.h"

#include <exception>

#include "core/message_boxes.h"
#include "core/untTranslate.h"

namespace qel {

QelApplication::QelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetDesktopIdentity();
}

void SetDesktopIdentity() {
    // The desktop groups the window with its launcher by the desktop file's name.
    QCoreApplication::setApplicationName(QStringLiteral("qelphone"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tobrisa"));
    // The desktop file name matches the application name.
    QGuiApplication::setDesktopFileName(QStringLiteral("qelphone"));
}

bool QelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        TrataExceptionGeral(e.what());
    } catch (...) {
        TrataExceptionGeral(std::string());
    }
    // After a caught exception the event counts as not handled.
    return false;
}

void TrataExceptionGeral(const std::string& message) {
    ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1001) + message);
}

}  // namespace qel
