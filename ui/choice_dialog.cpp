/*
 * Builds and runs a modal choice dialog with a wrapping prompt, a non-editable list of items and
 * an OK button, all placed by absolute geometry. Horizontal positions and widths come from dialog
 * units of the dialog's own font, while heights come from size hints and fixed pixels. Each
 * control is placed below the bottom of the one before it. The finished dialog is centred on the
 * primary screen, and exec() blocks until it closes.
 */
#include "ui/choice_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace qel {

namespace {

// Dialog units: a horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height.
struct DialogUnits {
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics fm(font);
        const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The average width is truncated by integer division. For example, 312 pixels over 52
        // letters gives 6, and x(10) = 10*6/4 = 15.
        aw = fm.horizontalAdvance(letters) / 52;
        ch = fm.height();
    }
    // Multiplying before dividing keeps precision. With aw 6, x(1) is 1 while x(4) is 6, not 4.
    int x(int units) const { return units * aw / 4; }
    int y(int units) const { return units * ch / 8; }
    int aw = 0;
    int ch = 0;
};

}  // namespace

int ExecChoiceDialog(const std::string& caption, const std::string& prompt,
                     const std::vector<std::string>& items) {
    QDialog dialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("qelChoiceDialog"));
    dialog.setWindowTitle(QString::fromStdString(caption));
    const DialogUnits du(dialog.font());

    auto* label = new QLabel(QString::fromStdString(prompt), &dialog);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    const int left = du.x(10);
    const int maxWidth = du.x(180);
    // The label is never wider than 180 units. Its height is computed for that final width, so
    // wrapped text gets enough lines.
    const int labelWidth = std::min(maxWidth, label->sizeHint().width());
    label->setGeometry(left, du.y(10), labelWidth, label->heightForWidth(labelWidth));

    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("choiceList"));
    list->setEditable(false);
    for (const auto& item : items) list->addItem(QString::fromStdString(item));
    if (!items.empty()) list->setCurrentIndex(0);
    // QRect::bottom() is top+height-1, so +1 gives the first free row, and 5 more pixels leave a
    // gap.
    list->setGeometry(left, label->geometry().bottom() + 1 + 5, maxWidth,
                      list->sizeHint().height());

    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("choiceOk"));
    ok->setDefault(true);
    // The button's right edge lines up with the list's right edge, 10 pixels below the list.
    ok->setGeometry(list->geometry().right() + 1 - 75, list->geometry().bottom() + 1 + 10, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    // The width comes from dialog units (200), but the height is a fixed 130 pixels whatever the
    // prompt length.
    dialog.setFixedSize(du.x(200), 130);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), dialog.size());
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    // With an empty items list, OK still returns currentIndex, which is -1. Closing with the title
    // bar button gives Rejected and also -1.
    return dialog.exec() == QDialog::Accepted ? list->currentIndex() : -1;
}

}  // namespace qel
