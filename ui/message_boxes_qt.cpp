/*
 * Shows the application's modal boxes on Qt widgets. A box kind is turned into an icon, a set of
 * buttons, a default button and an escape button, and the catalogue text is given Qt line breaks.
 * The pressed button is then mapped back to the ID codes that callers compare against. Both entry
 * points first check that widgets can be made on the calling thread, and they turn any exception
 * into a neutral result: 0 for a message and -1 for a choice.
 */
#include "ui/message_boxes_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "core/untTranslate.h"
#include "ui/choice_dialog.h"

namespace qel {

namespace {

// Everything a box kind decides; only LayoutFor fills it.
struct TBoxLayout {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escape;
};

// Any kind outside the five handled gives false, so ShowAppMessage returns 0 without showing a
// box.
bool LayoutFor(int kind, TBoxLayout& layout) {
    switch (kind) {
        case MSG_BOXINFO:
            layout = {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
            return true;
        case MSG_BOXERROR:
            layout = {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
            return true;
        case MSG_BOXYESNOCANCEL:
            layout = {QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                      QMessageBox::Cancel};
            return true;
        case MSG_BOXYESNO:
            layout = {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                      QMessageBox::No};
            return true;
        case MSG_BOXOKCANCEL:
            layout = {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                      QMessageBox::Cancel};
            return true;
        default:
            return false;
    }
}

// Any other button gives 0, the same value a box that could not be shown returns.
int ResultCode(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return 0;
    }
}

// Catalogue texts break lines with "\r"; Qt breaks plain text only at "\n".
QString LineBreaks(const std::string& text) {
    QString result = QString::fromStdString(text);
    // The pair is replaced first; otherwise "\r\n" would turn into two line breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// Widgets exist only in a QApplication and only on its thread; elsewhere Qt aborts.
bool CanShowWidgets() {
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

int QtMessageBoxes::ShowAppMessage(int kind, const std::string& text) {
    try {
        TBoxLayout layout{};
        if (!LayoutFor(kind, layout) || !CanShowWidgets()) return 0;
        QMessageBox box(layout.icon, QString::fromStdString(Tr(TMsg::Title)), LineBreaks(text),
                        layout.buttons);
        box.setObjectName(QStringLiteral("qelAppMessage"));
        box.setTextFormat(Qt::PlainText);
        // Enter presses the first button; Esc and closing press the escape button.
        box.setDefaultButton(layout.defaultButton);
        box.setEscapeButton(layout.escape);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        // When no button is recorded as clicked, the escape button stands as the answer, so a
        // Yes/No box reads as IDNO.
        return ResultCode(clicked != nullptr ? box.standardButton(clicked) : layout.escape);
    } catch (...) {
        return 0;
    }
}

int QtMessageBoxes::ShowChoiceDialog(const std::string& caption, const std::string& prompt,
                                     const std::vector<std::string>& items) {
    try {
        // -1 is the no-choice result, both here and on an exception.
        if (!CanShowWidgets()) return -1;
        return ExecChoiceDialog(caption, prompt, items);
    } catch (...) {
        return -1;
    }
}

}  // namespace qel
