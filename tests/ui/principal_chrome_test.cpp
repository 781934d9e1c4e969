// The main window's chrome: its shape, the drag with its click guard, minimise,
// the close question, and callers' texts shown as plain text.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "tests/ui/principal_fixture.h"

namespace qel {
namespace {

// Adds raw mouse events on the window, a canned answer for the close question and a fixed grip
// point, on top of the shared fixture.
class PrincipalChrome : public test::PrincipalTest {
  protected:
    // A mouse event on the window at `local`, the window being where it is now.
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint local) {
        QWidget& w = Window();
        // A release reports no buttons held; a press or move reports the given button as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        // The global position is mapped at send time, so after the window has moved, the same
        // local point gives a new global point. A move carries no triggering button, matching how
        // Qt reports moves.
        QMouseEvent event(type, QPointF(local), QPointF(w.mapToGlobal(local)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    }
    // Returns an action for the modal driver that clicks one standard button of the box it is
    // handed. The ASSERT fails the test if the modal is not a QMessageBox.
    static test::ModalDriver::Action Answer(QMessageBox::StandardButton which) {
        return [which](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            box->button(which)->click();
        };
    }
    // A point inside the 310×587 window used as the grip for drags.
    const QPoint kOnTheLogo{250, 550};
};

// The window is frameless and 310×587. Its mask leaves out the corner points (1,1) and (308,585)
// but keeps the top middle and (20,20), which gives rounded corners.
TEST_F(PrincipalChrome, BorderlessRoundedAndTitled) {
    TfrmPrincipal& w = Window();
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.size(), QSize(310, 587));
    EXPECT_EQ(w.windowTitle().toStdString(), Tr(TMsg::Title));
    EXPECT_FALSE(w.mask().contains(QPoint(1, 1)));
    EXPECT_FALSE(w.mask().contains(QPoint(308, 585)));
    EXPECT_TRUE(w.mask().contains(QPoint(155, 1)));
    EXPECT_TRUE(w.mask().contains(QPoint(20, 20)));
    EXPECT_FALSE(w.windowIcon().isNull());
}

// Dragging with the right button sets no capture flag and leaves the window where it was.
TEST_F(PrincipalChrome, TheRightButtonDoesNotDrag) {
    const QPoint before = Window().pos();
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, kOnTheLogo);
    Mouse(QEvent::MouseMove, Qt::RightButton, kOnTheLogo + QPoint(40, 30));
    EXPECT_FALSE(WindowComponentInfo.MyWindowPrincipalComponentInfo.bPainelPrincipalCapturing);
    EXPECT_EQ(Window().pos(), before);
}

// While the left button is still down after a drag has moved the window, neither Enter nor a pad
// click acts: no Connect, and the box still shows "2002". After the release, Enter dials 2002
// once.
TEST_F(PrincipalChrome, NoClickActsDuringADragThatMovedTheWindow) {
    Line(STATE_ONLINE);
    Edit()->setFocus();
    Type("2002");
    const QPoint before = Window().pos();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, kOnTheLogo);
    Mouse(QEvent::MouseMove, Qt::LeftButton, kOnTheLogo + QPoint(40, 30));
    // The window moves by the same (40,30) offset as the pointer.
    EXPECT_EQ(Window().pos(), before + QPoint(40, 30));
    Key(Qt::Key_Return);
    QTest::mouseClick(Button("imgD5"), Qt::LeftButton);
    EXPECT_EQ(control.Count("Connect("), 0);
    EXPECT_EQ(Box()->currentText(), "2002");

    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, kOnTheLogo);
    Key(Qt::Key_Return);
    EXPECT_EQ(control.Count("Connect(0,sip:2002@"), 1);
}

// Answering No shows the close question and leaves the window visible, the app running and
// bCanClose false. Answering Yes hides the window and clears bIsRunning.
TEST_F(PrincipalChrome, CloseAnsweredNoKeepsRunningAndYesCloses) {
    TfrmPrincipal& w = Window();
    // The answer is queued before the click, so it is ready when the question box appears.
    driver.Queue(Answer(QMessageBox::No));
    QTest::mouseClick(Button("imgClose"), Qt::LeftButton);
    EXPECT_EQ(driver.BoxTexts().back(), test::AsShown(Tr(TMsg::CloseQuestion)));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(AppInfo.bIsRunning);
    EXPECT_FALSE(WindowComponentInfo.bCanClose);

    driver.Queue(Answer(QMessageBox::Yes));
    QTest::mouseClick(Button("imgClose"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(AppInfo.bIsRunning);
}

// After minimising, an incoming call through the engine wrapper moves the line to ringing. It
// brings the window back, not minimised, showing the reject button, hiding the number box and
// placing the dial button at (30,420).
TEST_F(PrincipalChrome, MinimisedThenACallBringsTheWindowBackRinging) {
    ConfigInfo.bAvoidInvalidRequest = false;
    Line(STATE_ONLINE);
    QTest::mouseClick(Button("imgMinimize"), Qt::LeftButton);
    // Either minimised or no longer visible is accepted as out of sight.
    EXPECT_TRUE(Window().isMinimized() || !Window().isVisible());
    ASSERT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    vax->OnIncomingCall("call-4", "Ana", "5551234", "sip:5551234@10.0.0.1", "");
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().isMinimized());
    EXPECT_TRUE(Button("imgRejectCall")->isVisible());
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(Button("imgDial")->pos(), QPoint(30, 420));
}

// Caller texts are shown as plain text. Tags and entities appear literally, the bidi controls
// U+202E and U+2066 are dropped, each invalid UTF-8 byte becomes U+FFFD, and a 300-character name
// is cut to the label's width, ending in U+2026.
TEST_F(PrincipalChrome, CallersTextsArePlainAndCannotTurnAround) {
    IMainView& view = Window();
    auto* name = Child<QLabel>("lblName");
    auto* number = Child<QLabel>("lblNumber");
    for (const char* markup : {"<b>x</b>", "<img src=a>", "&lt;b&gt;"}) {
        view.SetNameText(markup);
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_EQ(name->text(), markup);
    }
    view.SetNumberText("\u202E4321\u2066");
    EXPECT_EQ(number->text(), "4321");
    view.SetNameText(std::string("Jo\xff\xfe\x41na", 7));
    EXPECT_EQ(name->text(), QString::fromUtf8("Jo\uFFFD\uFFFDAna"));
    // A long name is shortened to its label.
    view.SetNameText(std::string(300, 'W'));
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026)));
    // A long status text must also fit its label's width.
    view.SetStatusText("1001 - Disponível - Chamada Perdida...");
    auto* status = Child<QLabel>("lblStatus");
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
}

}  // namespace
}  // namespace qel
