// The dial pad, the number box and the keyboard of the main window. The box never
// edits itself: every character goes through these handlers into `sDigits`, which
// is written back into the box.
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>

#include "control/untValidate.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "ui/digit_entry.h"
#include "ui/key_map.h"
#include "ui/skin_picture.h"
#include "ui/untPrincipal.h"

namespace qel {

namespace {

const char kProductPage[] = "https://www.qelphone.example/";
// Keys and typing stop adding characters once this many are entered.
constexpr std::size_t kMaxTypedDigits = 50;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// While a transfer waits for digits, the empty box shows the transfer prompt instead of the number
// prompt.
QString EmptyBoxPrompt() {
    return Q(Tr(VaxSIPInfo.tTransferState == TRANSFER_WAITINGDIGITS ? TMsg::TransferPlaceholder
                                                                    : TMsg::NumberPlaceholder));
}

// Lets the validator update the transfer button after sDigits or the focus change; with no
// validator nothing happens.
void RefreshTransferButton() {
    if (Validate) Validate->ChangeTransferBetweenSendAbort();
}

}  // namespace

// The box counts as showing a prompt when its text equals either translated prompt; callers then
// treat the entry as empty.
bool TfrmPrincipal::BoxShowsPrompt() const {
    const QString text = cboNumber_->currentText();
    return text == Q(Tr(TMsg::NumberPlaceholder)) || text == Q(Tr(TMsg::TransferPlaceholder));
}

// With a selection, the caret is taken as the start of the selection, so inserting and deleting
// act from there.
int TfrmPrincipal::BoxCaret() const {
    const QLineEdit* edit = cboNumber_->lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

// The box text is rewritten from sDigits and the caret is put back, because the box never edits
// itself.
void TfrmPrincipal::SetBoxEntry(const std::string& text, int caret) {
    cboNumber_->setEditText(Q(text));
    cboNumber_->lineEdit()->setCursorPosition(caret);
}

// Keys typed while another widget had the focus land after the last character.
void TfrmPrincipal::FocusBoxAtEnd() {
    cboNumber_->setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = cboNumber_->lineEdit();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void TfrmPrincipal::InsertDigit(char c) {
    std::string& digits = WindowComponentInfo.sDigits;
    // The check is "greater than", so at exactly 50 characters a 51st is still inserted; typing
    // stops only from 51.
    if (digits.size() > kMaxTypedDigits) return;
    try {
        const int p = BoxCaret();
        const int selected = static_cast<int>(cboNumber_->lineEdit()->selectedText().size());
        // The entry is worked out from sDigits, not the box text; the prompt flag, caret and
        // selection length go with it.
        const TEntry entry = InsertIntoEntry(digits, BoxShowsPrompt(), p, selected, c);
        digits = entry.digits;
        SetBoxEntry(digits, entry.caret);
        RefreshTransferButton();
        // The tone is sent after the box is updated, for the one character typed.
        if (Validate) Validate->SendDigit(std::string(1, c));
    } catch (...) {
    }
}

void TfrmPrincipal::imgClearClick() {
    // Forward is read once and reset at once, so Delete and '.' change only the deletion they
    // trigger.
    const bool forward = clearForward_;
    clearForward_ = false;  // a click always deletes backward next time
    try {
        // Clearing first brings the focus into the box, but only when the pad is free and the box
        // is visible but not focused.
        if (!WindowComponentInfo.bDialPadBlocked && !WindowComponentInfo.bIsFocusedcboNumber &&
            cboNumber_->isVisible())
            FocusBoxAtEnd();
    } catch (...) {
    }
    // A drag that moved the window, or a box showing only the prompt, leaves the text alone.
    if (!ClickAllowed() || BoxShowsPrompt()) return;
    try {
        const int p = BoxCaret();
        const int selected = static_cast<int>(cboNumber_->lineEdit()->selectedText().size());
        const TEntry entry = DeleteFromEntry(WindowComponentInfo.sDigits, p, selected, forward);
        WindowComponentInfo.sDigits = entry.digits;
        // Deleting the last character brings the prompt back, as leaving an empty box does.
        cboNumber_->setEditText(entry.digits.empty() ? EmptyBoxPrompt() : Q(entry.digits));
        // A caret at the start stays at the start, whatever caret DeleteFromEntry returns.
        cboNumber_->lineEdit()->setCursorPosition(p > 0 ? entry.caret : 0);
        RefreshTransferButton();
    } catch (...) {
    }
}

// Pasted dial characters are appended to what the box shows, without tones or limit.
void TfrmPrincipal::Paste() {
    const QString pasted = QGuiApplication::clipboard()->text();
    // Only the clipboard's dial characters are kept; text with none of them leaves the box
    // unchanged.
    const std::string characters = DialCharactersOf(pasted.toStdString());
    if (characters.empty()) return;
    // The base is what the box shows, not sDigits, and a shown prompt counts as empty.
    const std::string shown =
        BoxShowsPrompt() ? std::string() : cboNumber_->currentText().toStdString();
    WindowComponentInfo.sDigits = shown + characters;
    SetBoxEntry(WindowComponentInfo.sDigits, static_cast<int>(WindowComponentInfo.sDigits.size()));
    RefreshTransferButton();
}

// FormKeyDown: true when the key is used up here.
bool TfrmPrincipal::HandleKeyDown(QKeyEvent& event) {
    // Nothing happens while the pad is blocked; HandleKeyPress checks the same flag.
    if (WindowComponentInfo.bDialPadBlocked) return false;
    try {
        if (!WindowComponentInfo.bIsFocusedcboNumber && cboNumber_->isVisible()) FocusBoxAtEnd();
        switch (event.key()) {
            // Backspace only lights the clear key here; returning false lets HandleKeyPress do the
            // deletion through kCharBackspace.
            case Qt::Key_Backspace:
                Hover(imgClear_, THoverKind::Clear, true);
                return false;
            // Delete deletes forward and returns true, so it does not also reach HandleKeyPress.
            case Qt::Key_Delete:
                clearForward_ = true;
                imgClearClick();
                return true;
            // F1 opens the product page and still goes on to HandleKeyPress.
            case Qt::Key_F1:
                QDesktopServices::openUrl(QUrl(QLatin1String(kProductPage)));
                return false;
            default:
                break;
        }
        // Any other key lights the pad key it maps to; keys with no pad key light nothing.
        const auto key = padKeys_.find(PadKeyOf(event));
        if (key != padKeys_.end()) Hover(key->second, THoverKind::PadKey, true);
    } catch (...) {
    }
    return false;
}

// FormKeyPress, with the character as the key produced it.
void TfrmPrincipal::HandleKeyPress(int character) {
    if (WindowComponentInfo.bDialPadBlocked) return;
    try {
        const TVaxSIPState_OPT state = VaxSIPInfo.tSIPState;
        // Each control code runs its action and returns; only the default branch can add a
        // character.
        switch (character) {
            case kCharCopy:
                QGuiApplication::clipboard()->setText(cboNumber_->lineEdit()->selectedText());
                return;
            case kCharBackspace:
                clearForward_ = false;
                imgClearClick();
                return;
            case kCharEnter:
                // Enter dials or answers when online or ringing, and sends the transfer while its
                // digits are awaited; in any other state it is ignored. Both actions wait until no
                // drag has moved the window.
                if (state == STATE_RINGING || state == STATE_ONLINE) {
                    if (ClickAllowed()) imgDialClick();
                } else if (state == STATE_INCALL &&
                           VaxSIPInfo.tTransferState == TRANSFER_WAITINGDIGITS) {
                    if (ClickAllowed()) imgCallTransferClick();
                }
                return;
            case kCharPaste:
                Paste();
                return;
            case kCharEscape:
                if (state == STATE_RINGING && ClickAllowed()) imgRejectCallClick();
                return;
            // The '.' character deletes forward, as Delete does.
            case '.':
                clearForward_ = true;
                imgClearClick();
                return;
            default:
                // Only ASCII dial characters reach InsertDigit; kCharNone, zero and codes of 128
                // or more are dropped before the cast to char.
                if (character > 0 && character < 128 &&
                    IsDialCharacter(static_cast<char>(character)))
                    InsertDigit(static_cast<char>(character));
                return;
        }
    } catch (...) {
    }
}

// Undoes HandleKeyDown's lighting: releasing a key puts back the picture it lit.
void TfrmPrincipal::HandleKeyUp(QKeyEvent& event) {
    if (WindowComponentInfo.bDialPadBlocked) return;
    try {
        if (event.key() == Qt::Key_Backspace) {
            Hover(imgClear_, THoverKind::Clear, false);
            return;
        }
        const auto key = padKeys_.find(PadKeyOf(event));
        if (key != padKeys_.end()) Hover(key->second, THoverKind::PadKey, false);
    } catch (...) {
    }
}

// Focus entering the box clears a shown prompt from both the box and sDigits, so typing starts
// from empty.
void TfrmPrincipal::cboNumberEnter() {
    try {
        WindowComponentInfo.bIsFocusedcboNumber = true;
        if (BoxShowsPrompt()) {
            cboNumber_->setEditText(QString());
            WindowComponentInfo.sDigits.clear();
        }
        RefreshTransferButton();
    } catch (...) {
    }
}

// Choosing from the list makes the chosen text the entry.
void TfrmPrincipal::cboNumberSelect() {
    WindowComponentInfo.sDigits = cboNumber_->currentText().toStdString();
}

// Leaving an empty box shows the prompt again and clears sDigits.
void TfrmPrincipal::cboNumberExit() {
    try {
        WindowComponentInfo.bIsFocusedcboNumber = false;
        if (cboNumber_->currentText().isEmpty()) {
            cboNumber_->setEditText(EmptyBoxPrompt());
            WindowComponentInfo.sDigits.clear();
        }
        RefreshTransferButton();
    } catch (...) {
    }
}

// The number box's own events: focus in and out, and every way text could get in
// without the handlers above (middle-click paste, input methods, dropped text).
bool TfrmPrincipal::FilterBoxEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            cboNumberEnter();
            return false;
        case QEvent::FocusOut:
            // The list dropping down takes the focus only for a moment.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                !cboNumber_->hasFocus())
                cboNumberExit();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // For the middle button both press and release are eaten; other buttons reach the box
            // as usual.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        // Input-method text and dropped text are always refused, since they would bypass sDigits.
        case QEvent::InputMethod:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event) {
    // Events can arrive before the box exists; nothing is filtered then.
    if (cboNumber_ == nullptr) return false;
    if ((watched == cboNumber_ || watched == cboNumber_->lineEdit()) && FilterBoxEvent(event))
        return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Key events are taken only for this window and its children in the same window, so keys in
    // separate top-level windows pass through.
    if (target == nullptr || (target != this && !isAncestorOf(target))) return false;
    auto& key = *static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        HandleKeyUp(key);
        // A release is eaten unless it is a navigation key, so the box sees only caret, selection
        // and list keys.
        return !IsNavigationKey(key);
    }
    // A press goes through key-down first, and its character reaches HandleKeyPress only if
    // key-down did not use it up.
    if (!HandleKeyDown(key)) HandleKeyPress(CharacterOf(key));
    return !IsNavigationKey(key);
}

}  // namespace qel
