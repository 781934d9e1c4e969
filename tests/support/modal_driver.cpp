/*
 * Answers the program's modal windows during a test. A 10 ms timer polls for the active modal
 * widget. Each newly visible modal is counted, its title recorded and, for a message box, its text
 * recorded. It then goes to the next queued action; with none queued, it is closed through the
 * box's default button or the dialog's accept. ChooseItem and CloseWindow build actions for that
 * queue, and AsShown turns stored line breaks into "\n".
 */
#include "tests/support/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qel::test {

ModalDriver::ModalDriver() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
}

void ModalDriver::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A box shown right after another may reuse its address, so handled windows are
    // marked rather than remembered.
    if (!modal || !modal->isVisible() || modal->property("qelTestHandled").toBool()) return;
    modal->setProperty("qelTestHandled", true);
    ++seen_;
    captions_.push_back(modal->windowTitle().toStdString());
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        boxTexts_.push_back(box->text().toStdString());
    // Queued actions win over the default answer, each used once in order of arrival. A message
    // box with no default button falls through to accept, since it is also a QDialog.
    if (!actions_.empty()) {
        Action action = std::move(actions_.front());
        actions_.pop_front();
        action(modal);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->defaultButton()) {
        box->defaultButton()->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->accept();
    }
}

ModalDriver::Action ModalDriver::ChooseItem(int index) {
    return [index](QWidget* modal) {
        // Only the first combo box found is set, and every push button whose text is exactly "OK"
        // is clicked.
        if (auto* list = modal->findChild<QComboBox*>()) list->setCurrentIndex(index);
        for (auto* button : modal->findChildren<QPushButton*>())
            if (button->text() == "OK") button->click();
    };
}

ModalDriver::Action ModalDriver::CloseWindow() {
    return [](QWidget* modal) { modal->close(); };
}

std::string AsShown(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A "\r\n" pair yields one "\n", so "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace qel::test
