/*
 * Puts every skin icon rendition that loads, from 16 to 256 pixels, into one icon.
 */
#include "ui/program_icon.h"

#include <QPixmap>

namespace qel {

QIcon ProgramIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QPixmap picture(QStringLiteral(":/skin/qelphone-%1.png").arg(side));
        if (!picture.isNull()) icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace qel
