#pragma once

#include <QFlags>

class QWidget;

namespace ui {

// Which parts of a child's frame follow its parent's size: the frames of the screens are laid out
// once for a 320 x 480 screen and stretch when the view above them changes size (a table that
// shrinks while the keyboard shows, a cell's content narrowed by its edit controls).
class Autoresizing {
public:
    enum Flag {
        None = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    Q_DECLARE_FLAGS(Mask, Flag)

    // From now on, when child's parent is resized, child's frame is adjusted by the mask (for a
    // parent that is not on screen, when it shows).
    static void setMask(QWidget* child, Mask mask);
    static Mask mask(const QWidget* child);

    // The part of a size change that one axis hands to each of its three pieces (margin before,
    // size, margin after), in proportion to their current lengths when more than one is flexible.
    struct Split {
        int before;
        int size;
        int after;
    };
    static Split distribute(
        int delta, int before, int size, int after, bool flexBefore, bool flexSize, bool flexAfter);
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::Autoresizing::Mask)
