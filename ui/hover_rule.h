#pragma once
// Which picture a button of the main window shows when the pointer enters or leaves
// it (the keyboard lights the pad keys the same way), from the call record, the
// window record and the button settings. UI thread only.

#include <QString>

namespace qel {

enum class THoverKind {
    PadKey,  // keys 0 to 9, *, #
    Clear,
    Dial,
    Reject,
    Chrome,  // configuration, minimise, close
    AutoAnswer,
    DoNotDisturb,
    Hold,
    Record,
    VoiceMail,
    Transfer,
};

// The picture-list entry to show, or an empty string when the button keeps its
// picture. `base` names the button's pictures ("imgD1", "imgConfig"); it is used by
// the pad keys and the chrome buttons, the others know their own.
QString HoverPicture(THoverKind kind, const QString& base, bool enter);

}  // namespace qel
