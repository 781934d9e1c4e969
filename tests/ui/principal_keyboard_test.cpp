// The dial pad, the number box and the keyboard of the main window, driven with key
// and mouse events on the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "tests/ui/principal_fixture.h"

namespace qel {
namespace {

// Every test starts on an online line with the number box focused. The scripted control's log is
// cleared, so call counts start at zero.
class PrincipalKeyboard : public test::PrincipalTest {
  protected:
    void SetUp() override {
        PrincipalTest::SetUp();
        Line(STATE_ONLINE);
        // The window is made active first, since focus events reach a widget only in the active
        // window. The bIsFocusedcboNumber check depends on that.
        QApplication::setActiveWindow(&Window());
        Edit()->setFocus();
        ASSERT_TRUE(WindowComponentInfo.bIsFocusedcboNumber);
        control.ClearCalls();
    }
    QString Shown() { return Box()->currentText(); }
    void CaretAt(int p) { Edit()->setCursorPosition(p); }
};

TEST_F(PrincipalKeyboard, DigitsGoThroughTheHandlersAndSoundAsTones) {
    Type("12#*ab+ 3");
    EXPECT_EQ(Shown(), "12#*3");
    EXPECT_EQ(WindowComponentInfo.sDigits, "12#*3");
    EXPECT_EQ(control.Count("DigitDTMF(0,"), 5);
    // The keypad types like the main block.
    Key(Qt::Key_7, Qt::KeypadModifier);
    Key(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(Shown(), "12#*37*");
}

// The number holds at most 51 characters. The 52nd key is dropped and sends no tone.
TEST_F(PrincipalKeyboard, FiftyOneDigitsAndNoMore) {
    Type("123456789012345678901234567890123456789012345678901");
    EXPECT_EQ(WindowComponentInfo.sDigits.size(), 51u);
    Type("9");
    EXPECT_EQ(WindowComponentInfo.sDigits.size(), 51u);
    EXPECT_EQ(control.Count("DigitDTMF(0,"), 51);
}

// With "123" and the caret at 2, Backspace removes "2" and moves the caret to 1. Delete removes
// "3" and keeps it at 2. Period behaves like Delete.
TEST_F(PrincipalKeyboard, DeletingAroundTheCaret) {
    struct Case {
        Qt::Key key;
        const char* left;
    } cases[] = {{Qt::Key_Backspace, "13"}, {Qt::Key_Delete, "12"}, {Qt::Key_Period, "12"}};
    for (const Case& c : cases) {
        Box()->setEditText(QString());
        WindowComponentInfo.sDigits.clear();
        Type("123");
        CaretAt(2);
        Key(c.key);
        EXPECT_EQ(Shown().toStdString(), c.left) << c.key;
        EXPECT_EQ(Edit()->cursorPosition(), c.key == Qt::Key_Backspace ? 1 : 2) << c.key;
    }
}

// Selection (1,2) covers "23", so typing 9 replaces it: "19", caret 2.
TEST_F(PrincipalKeyboard, ASelectionIsReplacedByTheKey) {
    Type("123");
    Edit()->setSelection(1, 2);
    Type("9");
    EXPECT_EQ(Shown(), "19");
    EXPECT_EQ(Edit()->cursorPosition(), 2);
}

// Removing the last character shows the prompt, and the next key replaces the prompt instead of
// appending to it.
TEST_F(PrincipalKeyboard, TheLastCharacterGoneShowsThePromptAndTheNextKeyReplacesIt) {
    Type("5");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Shown().toStdString(), Tr(TMsg::NumberPlaceholder));
    Type("7");
    EXPECT_EQ(Shown(), "7");
}

// A paste keeps only digits, * and #, and appends them even with the caret at 0: "12" plus
// "551134*#". Only the two typed digits sounded as tones.
TEST_F(PrincipalKeyboard, PasteKeepsOnlyDialCharactersAtTheEnd) {
    Type("12");
    CaretAt(0);
    QGuiApplication::clipboard()->setText("+55 (11) 3-4*#x");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(), "12551134*#");
    EXPECT_EQ(control.Count("DigitDTMF(0,"), 2);  // pasted digits are not tones
    // A clipboard without text changes nothing.
    QGuiApplication::clipboard()->clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Shown(), "12551134*#");
}

// Ctrl+C copies selection (1,2) of "4321", which is "32", and leaves the box unchanged.
TEST_F(PrincipalKeyboard, CopyPutsTheSelectionOnTheClipboard) {
    Type("4321");
    Edit()->setSelection(1, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "32");
    EXPECT_EQ(Shown(), "4321");
}

// Shift with '#' lights the pound key until release and types "#". With Ctrl added, the 3 key
// lights instead and nothing is typed.
TEST_F(PrincipalKeyboard, ShiftThreeLightsThePoundKeyButCtrlShiftThreeTheThree) {
    QTest::keyPress(Edit(), '#', Qt::ShiftModifier);
    EXPECT_EQ(Picture("imgDPoundKey"), "imgDPoundKey-Pressed");
    EXPECT_EQ(Picture("imgD3"), "imgD3-Normal");
    QTest::keyRelease(Edit(), '#', Qt::ShiftModifier);
    EXPECT_EQ(Picture("imgDPoundKey"), "imgDPoundKey-Normal");
    EXPECT_EQ(Shown(), "#");

    QTest::keyPress(Edit(), '#', Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Picture("imgD3"), "imgD3-Pressed");
    QTest::keyRelease(Edit(), '#', Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Picture("imgD3"), "imgD3-Normal");
    EXPECT_EQ(Shown(), "#");  // Ctrl types nothing
}

// Choosing a list item makes it the entered digits, so editing continues from it: "7771" with 0 at
// caret 2 gives "77071".
TEST_F(PrincipalKeyboard, AListChoiceIsTheEnteredNumber) {
    Window().SetNumberBoxItems({"5550", "7771"});
    Box()->setCurrentIndex(1);
    emit Box()->activated(1);
    EXPECT_EQ(WindowComponentInfo.sDigits, "7771");
    CaretAt(2);
    Type("0");
    EXPECT_EQ(Shown(), "77071");
}

// Esc rejects nothing when no call is ringing; Return dials the box once and the line goes to
// dialing. In a call with no transfer under way, keypad Enter does not disconnect.
TEST_F(PrincipalKeyboard, EnterDialsTheBoxAndEscOnlyRejectsARingingCall) {
    Type("2002");
    Key(Qt::Key_Escape);
    EXPECT_EQ(control.Count("RejectCall("), 0);
    Key(Qt::Key_Return);
    EXPECT_EQ(control.Count("Connect(0,"), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIALING);

    Line(STATE_INCALL);  // no transfer in preparation: Enter does nothing
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(control.Count("Disconnect("), 0);
    // During a call the keys send tones.
    control.ClearCalls();
    Type("5");
    EXPECT_EQ(control.Count("DigitDTMF(0,5)"), 1);
}

// The box shows "3003", but the next key edits the entered "12", so caret 4 lands at its end and
// the result is "129".
TEST_F(PrincipalKeyboard, AfterAMissedCallTheNextKeyEditsWhatWasEntered) {
    Type("12");
    // A missed call leaves the caller's number in the box; what was typed stays entered.
    Window().SetNumberBoxText("3003");
    CaretAt(4);
    Type("9");
    EXPECT_EQ(Shown(), "129");
}

// Return dials the shown missed caller, 3003, rather than the typed 12.
TEST_F(PrincipalKeyboard, EnterCallsBackAMissedCaller) {
    Type("12");
    Window().SetNumberBoxText("3003");
    Key(Qt::Key_Return);
    EXPECT_EQ(control.Count("Connect(0,sip:3003@"), 1);
}

TEST_F(PrincipalKeyboard, TheTransferTargetIsTypedAndSentWithEnter) {
    Line(STATE_INCALL);
    Button("imgCallTransfer")->click();
    ASSERT_EQ(VaxSIPInfo.tTransferState, TRANSFER_WAITINGDIGITS);
    EXPECT_EQ(Picture("imgCallTransfer"), "imgCallTransfer-Abort");
    Edit()->setFocus();
    Type("4004");
    EXPECT_EQ(WindowComponentInfo.sDigits, "4004");
    EXPECT_EQ(Picture("imgCallTransfer"), "imgCallTransfer-Send");
    Key(Qt::Key_Return);
    EXPECT_EQ(control.Count("TransferCallEx(0,"), 1);
}

// Offline the pad is blocked: typing, Backspace and Delete leave the box as it was, send no tones
// and leave the pad pictures normal.
TEST_F(PrincipalKeyboard, ABlockedPadIgnoresKeysAndTheBoxStillNeverEditsItself) {
    Line(STATE_OFFLINE);
    const QString before = Shown();
    Type("12");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(control.Count("DigitDTMF("), 0);
    EXPECT_EQ(Picture("imgD1"), "imgD1-Normal");
}

// Delete on the prompt does nothing. Afterwards, a clear click with the caret at 1 in "123"
// removes the character before the caret, giving "23".
TEST_F(PrincipalKeyboard, TheClearKeyClickedDeletesBackwardEvenAfterADeleteOnAPrompt) {
    Box()->setEditText(QString::fromStdString(Tr(TMsg::NumberPlaceholder)));
    Key(Qt::Key_Delete);  // the box shows the prompt: nothing to delete
    Box()->setEditText(QString());
    Type("123");
    CaretAt(1);
    QTest::mouseClick(Button("imgClear"), Qt::LeftButton);
    EXPECT_EQ(Shown(), "23");
}

// Mouse clicks on pad keys type their characters in order, and each one sends a tone.
TEST_F(PrincipalKeyboard, PadKeysClickedWithTheMouseType) {
    for (const char* key : {"imgD1", "imgD0", "imgDStar", "imgDPoundKey"})
        QTest::mouseClick(Button(key), Qt::LeftButton);
    EXPECT_EQ(Shown(), "10*#");
    EXPECT_EQ(control.Count("DigitDTMF(0,"), 4);
}

}  // namespace
}  // namespace qel
