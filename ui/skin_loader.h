#pragma once
// The skin bundle: artwork and style sheet packed in <skin folder><skin name>.asz.

#include <QPixmap>
#include <QString>
#include <string>

namespace qel {

// Registers the bundle skinDir + skinName + ".asz" in place of any loaded before.
// False when the file is missing or not a bundle; the skin loaded before then stays.
bool LoadSkinBundle(const std::string& skinDir, const std::string& skinName);

// The picture of a picture-list entry (e.g. "imgD1-Normal"), at the screen's scale;
// a null pixmap when the loaded skin has no such entry.
QPixmap SkinPicture(const QString& entryName);

// The skin's style sheet; empty when no skin is loaded.
QString SkinStyleSheet();

}  // namespace qel
