#pragma once
// The program icon, from the renditions in the skin bundle. UI thread only.

#include <QIcon>

namespace qel {

// Null when the loaded skin carries no icon.
QIcon ProgramIcon();

}  // namespace qel
