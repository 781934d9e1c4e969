/*
 * Registers one skin bundle file as Qt resources under ":/skin/" and reads its pictures and style
 * sheet from there. The registered path is kept in a function-local static, so loading the same
 * file again does nothing and loading another replaces it.
 */
#include "ui/skin_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QResource>

namespace qel {

namespace {

const QString kPrefix = QStringLiteral(":/skin/");

QString& RegisteredBundle() {
    static QString path;
    return path;
}

}  // namespace

bool LoadSkinBundle(const std::string& skinDir, const std::string& skinName) {
    const QString path = QString::fromStdString(skinDir + skinName + ".asz");
    QString& current = RegisteredBundle();
    if (!current.isEmpty() && current == path) return true;
    // A missing file or a failed registration keeps the current bundle.
    if (!QFileInfo(path).isFile() || !QResource::registerResource(path)) return false;
    // Both define the same entries; the newer must answer alone.
    if (!current.isEmpty()) QResource::unregisterResource(current);
    current = path;
    return true;
}

QPixmap SkinPicture(const QString& entryName) {
    QPixmap picture;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // On screens scaled above 1 the @2x picture is preferred; failing that, the plain one is used,
    // and the result is null if neither loads.
    if (ratio > 1.0 && picture.load(kPrefix + entryName + QStringLiteral("@2x.png"))) {
        picture.setDevicePixelRatio(2.0);
        return picture;
    }
    if (picture.load(kPrefix + entryName + QStringLiteral(".png")))
        picture.setDevicePixelRatio(1.0);
    return picture;
}

QString SkinStyleSheet() {
    QFile file(kPrefix + QStringLiteral("skin.qss"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace qel
