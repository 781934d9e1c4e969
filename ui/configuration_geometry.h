#pragma once
// The fixed layout of the configuration window, in pixels. Shared by the files that build
// and lay it out; UI thread only.

namespace qel::cfg {

inline constexpr int kTopBarHeight = 39;
inline constexpr int kToolBarHeight = 80;
inline constexpr int kToolButtonWidth = 74;
inline constexpr int kIconSize = 60;
inline constexpr int kLogoRightGap = 8;
// The page control's own tab row, kept under the tool bar.
inline constexpr int kHiddenTabRow = 22;
inline constexpr int kPageWidth = 6 * kToolButtonWidth - 4;

// The one outer group of a page and the groups stacked in it.
inline constexpr int kOuterLeft = 10;
inline constexpr int kOuterTop = 8;
inline constexpr int kOuterHeight = 452;
inline constexpr int kOuterWidth = kPageWidth - 20;
inline constexpr int kInnerTop = 22;
inline constexpr int kInnerGap = 6;
inline constexpr int kInnerWidth = kOuterWidth - 20;

// Rows of label and field inside a group.
inline constexpr int kGroupTitle = 20;
inline constexpr int kGroupBottom = 8;
inline constexpr int kRowHeight = 25;
inline constexpr int kFieldHeight = 21;
inline constexpr int kLabelLeft = 8;
inline constexpr int kLabelWidth = 150;
inline constexpr int kFieldLeft = kLabelLeft + kLabelWidth + 8;
inline constexpr int kFieldWidth = kInnerWidth - kFieldLeft - 12;

// Save, Cancel and the link under the outer group.
inline constexpr int kButtonWidth = 80;
inline constexpr int kButtonHeight = 25;
inline constexpr int kButtonGap = 10;
inline constexpr int kButtonsBelow = 15;
inline constexpr int kLinkBelow = 23;

inline constexpr int GroupHeight(int rows) {
    return kGroupTitle + rows * kRowHeight + kGroupBottom;
}
inline constexpr int RowTop(int row) { return kGroupTitle + row * kRowHeight; }

}  // namespace qel::cfg
