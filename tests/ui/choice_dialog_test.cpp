// The proxy choice dialog's layout in dialog units of its own font.
#include "ui/choice_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "tests/support/modal_driver.h"

namespace qel {
namespace {

TEST(ChoiceDialog, LayoutFollowsDialogUnitsAndOkReturnsTheSelection) {
    test::ModalDriver driver;
    QRect label, list, ok;
    QSize client;
    int aw = 0, ch = 0, selected = -2;
    QStringList items;
    // Runs when the dialog opens inside ExecChoiceDialog's modal loop. It measures the font and
    // geometry, then picks item 1 and presses OK.
    driver.Queue([&](QWidget* dialog) {
        const QFontMetrics fm(dialog->font());
        // Average character width, truncated by integer division: an advance of 364 px gives 364 /
        // 52 = 7. Horizontal dialog units are aw/4 px and vertical ones ch/8 px.
        aw = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
        ch = fm.height();
        label = dialog->findChild<QLabel*>()->geometry();
        auto* combo = dialog->findChild<QComboBox*>();
        list = combo->geometry();
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        selected = combo->currentIndex();
        auto* button = dialog->findChild<QPushButton*>();
        ok = button->geometry();
        EXPECT_TRUE(button->isDefault());
        EXPECT_FALSE(combo->isEditable());
        client = dialog->size();
        test::ModalDriver::ChooseItem(1)(dialog);
    });
    // The call blocks in the modal loop while the driver's timer fires. Choosing index 1 with OK
    // makes it return that index.
    EXPECT_EQ(ExecChoiceDialog("Qel Phone", "ONDE ESTOU ?", {"Matriz", "Filial"}), 1);
    EXPECT_EQ(driver.Captions().at(0), "Qel Phone");
    EXPECT_EQ(items, (QStringList{"Matriz", "Filial"}));
    EXPECT_EQ(selected, 0);

    // With aw = 7 the width is 200 * 7 / 4 = 350 px, while the height is a fixed 130 px.
    EXPECT_EQ(client, QSize(200 * aw / 4, 130));
    EXPECT_EQ(label.topLeft(), QPoint(10 * aw / 4, 10 * ch / 8));
    EXPECT_LE(label.width(), 180 * aw / 4);
    EXPECT_EQ(list.left(), label.left());
    // QRect::bottom() is the last row inside, so +1 gives the first row below, then a 5 px gap.
    EXPECT_EQ(list.top(), label.bottom() + 1 + 5);
    EXPECT_EQ(list.width(), 180 * aw / 4);
    EXPECT_EQ(ok.size(), QSize(75, 25));
    EXPECT_EQ(ok.right(), list.right());
    EXPECT_EQ(ok.top(), list.bottom() + 1 + 10);
}

TEST(ChoiceDialog, ClosingWithoutOkReturnsMinusOne) {
    test::ModalDriver driver;
    driver.Queue(test::ModalDriver::CloseWindow());
    // Closing the window instead of pressing OK gives -1.
    EXPECT_EQ(ExecChoiceDialog("Qel Phone", "WHERE AM I ?", {"a", "b"}), -1);
}

}  // namespace
}  // namespace qel
