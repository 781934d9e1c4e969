/*
 * Maps key events for the main window. PadKeyOf gives the picture name of a dial-pad key, and
 * CharacterOf gives a character code using the kChar values for Backspace, Enter, Escape and no
 * character. IsNavigationKey picks the arrow, paging, tab and F4 keys and the modifiers pressed
 * alone. Only the key, its modifiers and, for plain characters, the event text are read.
 */
#include "ui/key_map.h"

#include <QKeyEvent>

namespace qel {

namespace {

// Masks Shift, Control, Alt and Meta so that other flags, such as the keypad flag, do not count.
constexpr Qt::KeyboardModifiers kShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// True only when Shift is the sole one of the four held; Shift with Ctrl is false.
bool ExactlyShift(const QKeyEvent& event) {
    return (event.modifiers() & kShiftCtrlAlt) == Qt::ShiftModifier;
}

bool OnKeypad(const QKeyEvent& event) { return event.modifiers() & Qt::KeypadModifier; }

QString DigitKey(int digit) { return QStringLiteral("imgD") + QString::number(digit); }

const QString kStar = QStringLiteral("imgDStar");
const QString kPound = QStringLiteral("imgDPoundKey");

}  // namespace

QString PadKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // A digit key reported with Shift alone: 3 becomes the pound key and 8 the star.
        if (ExactlyShift(event) && digit == 3) return kPound;
        if (ExactlyShift(event) && digit == 8) return kStar;
        return DigitKey(digit);
    }
    // The keypad asterisk is the star whatever modifiers are held.
    if (key == Qt::Key_Asterisk && OnKeypad(event)) return kStar;
    // The shifted sign of the 3 and 8 keys: the sign with Shift alone, else the digit key.
    const bool shifted = event.modifiers() & Qt::ShiftModifier;
    // Example: '#' with no modifiers or with Shift alone gives the pound picture, while with Shift
    // and Ctrl it gives key 3's picture.
    if (key == Qt::Key_NumberSign) return !shifted || ExactlyShift(event) ? kPound : DigitKey(3);
    if (key == Qt::Key_Asterisk) return !shifted || ExactlyShift(event) ? kStar : DigitKey(8);
    return {};
}

int CharacterOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Backspace:
            return kCharBackspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kCharEnter;
        case Qt::Key_Escape:
            return kCharEscape;
        default:
            break;
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return event.key() - Qt::Key_A + 1;  // the control character of the letter
        return kCharNone;                        // Ctrl with a digit or a sign types nothing
    }
    const QString text = event.text();
    if (text.isEmpty()) return kCharNone;
    // Only the first UTF-16 unit of the event text is returned.
    return text.at(0).unicode();
}

bool IsNavigationKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return true;
        default:
            return false;
    }
}

}  // namespace qel
