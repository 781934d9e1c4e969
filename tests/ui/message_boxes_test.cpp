/*
 * Checks the message-box layer in two parts. With the Qt boxes installed through SetMessageBoxes,
 * ShowAppMessage must open a Qt message box with the icon and buttons of its kind and return the
 * ID code of the button pressed, and ShowChoiceDialog must open a dialog named qelChoiceDialog.
 * Each call is answered by a fresh ModalDriver. ScriptedBoxes then checks how calls are routed
 * when no boxes are installed, when a scripted set is installed and when that set throws.
 */
#include "core/message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <stdexcept>

#include "core/untTranslate.h"
#include "tests/support/modal_driver.h"
#include "ui/message_boxes_qt.h"

namespace qel {
namespace {

class MessageBoxesTest : public ::testing::Test {
  protected:
    // Installs the Qt boxes before each test. TearDown removes them and resets LanguageIndex, so
    // the English test does not leak into the others.
    void SetUp() override { SetMessageBoxes(&boxes_); }
    void TearDown() override {
        SetMessageBoxes(nullptr);
        LanguageIndex = 0;
    }
    QtMessageBoxes boxes_;
};

// Result of one call: the returned code, how many modals appeared, and the caption and text of the
// first box.
struct TShown {
    int result = 0;
    int seen = 0;
    std::string caption;
    std::string text;
};

// One driver per box (with no action it presses the box's default button): a driver remembers the
// last box it handled by address, and a box shown from the same place reuses that address.
TShown Show(int kind, const std::string& text, test::ModalDriver::Action action) {
    test::ModalDriver driver;
    if (action) driver.Queue(std::move(action));
    TShown shown;
    // The call blocks until the queued action, or the driver's default press, closes the box.
    shown.result = ShowAppMessage(kind, text);
    shown.seen = driver.ModalsSeen();
    if (!driver.Captions().empty()) shown.caption = driver.Captions().front();
    if (!driver.BoxTexts().empty()) shown.text = driver.BoxTexts().front();
    return shown;
}

// For each kind, defaultCode comes from Enter or the default button, and escapeCode from Escape or
// from closing the window.
struct TBoxCase {
    int kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int defaultCode;
    int escapeCode;
};

const TBoxCase kBoxCases[] = {
    {MSG_BOXINFO, QMessageBox::Information, QMessageBox::Ok, IDOK, IDOK},
    {MSG_BOXERROR, QMessageBox::Critical, QMessageBox::Ok, IDOK, IDOK},
    {MSG_BOXYESNOCANCEL, QMessageBox::Question,
     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, IDYES, IDCANCEL},
    {MSG_BOXYESNO, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, IDYES, IDNO},
    {MSG_BOXOKCANCEL, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, IDOK, IDCANCEL},
};

// Maps each standard button to the ID code ShowAppMessage must return when it is clicked.
const std::pair<QMessageBox::StandardButton, int> kButtonCodes[] = {
    {QMessageBox::Ok, IDOK},
    {QMessageBox::Cancel, IDCANCEL},
    {QMessageBox::Yes, IDYES},
    {QMessageBox::No, IDNO},
};

TEST_F(MessageBoxesTest, EachKindShowsItsIconButtonsAndReturnsTheClickedCode) {
    for (const auto& c : kBoxCases) {
        for (const auto& [button, code] : kButtonCodes) {
            // Skips buttons this kind of box does not have.
            if (!c.buttons.testFlag(button)) continue;
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " button " << code);
            // The structured binding is copied into its own capture because a C++17 lambda cannot
            // capture a binding directly.
            const TShown shown = Show(c.kind, "text", [&c, button = button](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->objectName(), QStringLiteral("qelAppMessage"));
                EXPECT_EQ(box->icon(), c.icon);
                EXPECT_EQ(box->standardButtons(), c.buttons);
                box->button(button)->click();
            });
            EXPECT_EQ(shown.result, code);
            EXPECT_EQ(shown.caption, "Qel Phone");
        }
    }
}

// For example, a yes/no box gives IDYES on Enter and on the default press, and IDNO on Escape and
// on closing.
TEST_F(MessageBoxesTest, EnterAndDefaultPressTheFirstButtonEscapeAndCloseTheEscapeButton) {
    const auto key = [](Qt::Key k) {
        return [k](QWidget* w) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
        };
    };
    for (const auto& c : kBoxCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        EXPECT_EQ(Show(c.kind, "text", key(Qt::Key_Return)).result, c.defaultCode);
        EXPECT_EQ(Show(c.kind, "text", nullptr).result, c.defaultCode);
        EXPECT_EQ(Show(c.kind, "text", key(Qt::Key_Escape)).result, c.escapeCode);
        EXPECT_EQ(Show(c.kind, "text", test::ModalDriver::CloseWindow()).result, c.escapeCode);
    }
}

TEST_F(MessageBoxesTest, UnknownKindShowsNothing) {
    // Kinds outside the table open no box and return 0.
    for (int kind : {-1, 5, 9}) {
        const TShown shown = Show(kind, "text", test::ModalDriver::CloseWindow());
        EXPECT_EQ(shown.result, 0) << kind;
        EXPECT_EQ(shown.seen, 0) << kind;
    }
}

TEST_F(MessageBoxesTest, EnglishErrorShowsEnglishTextUnderTheProductTitle) {
    LanguageIndex = 1;
    const TShown shown = Show(MSG_BOXERROR, Tr(TMsg::M1003), test::ModalDriver::CloseWindow());
    EXPECT_EQ(shown.result, IDOK);
    EXPECT_EQ(shown.text, "1003 - Please fill the number to dial.");
    EXPECT_EQ(shown.caption, "Qel Phone");
}

// The body is shown as plain text. CR LF and a lone CR become line breaks, and markup and entities
// appear literally.
TEST_F(MessageBoxesTest, BodyIsPlainTextWithCarriageReturnsAsLineBreaks) {
    const std::pair<std::string, std::string> cases[] = {
        {Tr(TMsg::M1001) + "boom", "1001 - O sistema gerou um log de erro!\nboom"},
        {Tr(TMsg::ErrorsHead) + "0002 - x", "Os seguintes erros foram encontrados: \n\n0002 - x"},
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"<b>x</b> &amp;", "<b>x</b> &amp;"},
    };
    for (const auto& [text, shown] : cases) {
        const TShown box = Show(MSG_BOXERROR, text, [](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(box.result, IDOK);
        EXPECT_EQ(box.text, shown);
    }
}

TEST_F(MessageBoxesTest, ChoiceGoesToTheChoiceDialog) {
    test::ModalDriver driver;
    driver.Queue([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("qelChoiceDialog"));
        w->close();
    });
    // Closing the choice dialog without a pick returns -1.
    EXPECT_EQ(ShowChoiceDialog("Qel Phone", "ONDE ESTOU ?", {"a", "b"}), -1);
    EXPECT_EQ(driver.ModalsSeen(), 1);
}

// Fake boxes that record the last message and return fixed answers, or throw while fail is set.
class ScriptedBoxes : public IMessageBoxes {
  public:
    int ShowAppMessage(int kind, const std::string& text) override {
        if (fail) throw std::runtime_error("box failed");
        lastKind = kind;
        lastText = text;
        return IDYES;
    }
    int ShowChoiceDialog(const std::string&, const std::string&,
                         const std::vector<std::string>& items) override {
        if (fail) throw std::runtime_error("dialog failed");
        // Returns the last item's index, so two items give 1.
        return static_cast<int>(items.size()) - 1;
    }
    bool fail = false;
    int lastKind = -1;
    std::string lastText;
};

// With nothing installed, or with boxes that throw, ShowAppMessage returns 0 and ShowChoiceDialog
// returns -1, and no exception escapes.
TEST(MessageBoxRouting, RoutesToTheInstalledBoxesAndNeverThrows) {
    SetMessageBoxes(nullptr);
    EXPECT_EQ(ShowAppMessage(MSG_BOXYESNO, "q"), 0);
    EXPECT_EQ(ShowChoiceDialog("c", "p", {"a"}), -1);

    ScriptedBoxes boxes;
    SetMessageBoxes(&boxes);
    EXPECT_EQ(ShowAppMessage(MSG_BOXYESNO, "q"), IDYES);
    EXPECT_EQ(boxes.lastKind, MSG_BOXYESNO);
    EXPECT_EQ(boxes.lastText, "q");
    EXPECT_EQ(ShowChoiceDialog("c", "p", {"a", "b"}), 1);

    boxes.fail = true;
    EXPECT_EQ(ShowAppMessage(MSG_BOXYESNO, "q"), 0);
    EXPECT_EQ(ShowChoiceDialog("c", "p", {"a"}), -1);
    SetMessageBoxes(nullptr);
}

}  // namespace
}  // namespace qel
