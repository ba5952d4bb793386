#include "ui/Autoresizing.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace ui {

namespace {

const char* const kMaskProperty = "_murmur_autoresizing";

// One filter per parent: applies the masks of its children when it is resized. A hidden widget
// gets its resize event only when it is shown, with no old size, so the filter keeps the size it
// last saw.
class ParentFilter : public QObject {
public:
    explicit ParentFilter(QWidget* parent)
        : QObject(parent)
        , m_lastSize(parent->size())
    {
        setObjectName(QStringLiteral("_murmur_autoresizing_filter"));
        parent->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        auto* parent = static_cast<QWidget*>(watched);
        const QSize from = m_lastSize;
        const QSize to = parent->size();
        m_lastSize = to;
        if (from == to)
            return false;
        for (QObject* o : parent->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child->isWindow())
                continue;
            const auto mask = Autoresizing::mask(child);
            if (mask == Autoresizing::None)
                continue;
            const QRect g = child->geometry();
            const auto h = Autoresizing::distribute(to.width() - from.width(), g.x(), g.width(),
                from.width() - g.x() - g.width(), mask & Autoresizing::FlexibleLeftMargin,
                mask & Autoresizing::FlexibleWidth, mask & Autoresizing::FlexibleRightMargin);
            const auto v = Autoresizing::distribute(to.height() - from.height(), g.y(), g.height(),
                from.height() - g.y() - g.height(), mask & Autoresizing::FlexibleTopMargin,
                mask & Autoresizing::FlexibleHeight, mask & Autoresizing::FlexibleBottomMargin);
            child->setGeometry(g.x() + h.before, g.y() + v.before, std::max(0, g.width() + h.size),
                std::max(0, g.height() + v.size));
        }
        return false;
    }

private:
    QSize m_lastSize;
};

void watchParent(QWidget* parent)
{
    if (parent
        && !parent->findChild<QObject*>(
            QStringLiteral("_murmur_autoresizing_filter"), Qt::FindDirectChildrenOnly))
        new ParentFilter(parent);
}

// Follows a child to a new parent, so a view keeps its mask when it is moved into a container.
class ChildFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange)
            watchParent(static_cast<QWidget*>(watched)->parentWidget());
        return false;
    }
};

} // namespace

void Autoresizing::setMask(QWidget* child, Mask mask)
{
    static ChildFilter childFilter;
    child->setProperty(kMaskProperty, static_cast<int>(mask));
    child->removeEventFilter(&childFilter);
    child->installEventFilter(&childFilter);
    watchParent(child->parentWidget());
}

Autoresizing::Mask Autoresizing::mask(const QWidget* child)
{
    return Mask(child->property(kMaskProperty).toInt());
}

Autoresizing::Split Autoresizing::distribute(
    int delta, int before, int size, int after, bool flexBefore, bool flexSize, bool flexAfter)
{
    Split split { 0, 0, 0 };
    const int count = int(flexBefore) + int(flexSize) + int(flexAfter);
    if (count == 0 || delta == 0)
        return split;
    const double wb = flexBefore ? std::max(before, 0) : 0;
    const double ws = flexSize ? std::max(size, 0) : 0;
    const double wa = flexAfter ? std::max(after, 0) : 0;
    const double total = wb + ws + wa;
    auto share = [&](bool flex, double weight) {
        if (!flex)
            return 0.0;
        return total > 0 ? delta * weight / total : double(delta) / count;
    };
    split.before = static_cast<int>(std::lround(share(flexBefore, wb)));
    split.size = static_cast<int>(std::lround(share(flexSize, ws)));
    // Whatever rounding left over goes to the last flexible piece, so the pieces add up to delta.
    const int rest = delta - split.before - split.size;
    if (flexAfter)
        split.after = rest;
    else if (flexSize)
        split.size += rest;
    else
        split.before += rest;
    return split;
}

} // namespace ui
