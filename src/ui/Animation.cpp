/*
 * Runs Qt property animations that are children of the object they animate and carry a marker
 * property, so the target's own child list serves as the record of what is running. Starting,
 * cancelling and querying all go through runningOn().
 */
#include "ui/Animation.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace ui {

namespace {

bool g_instant = false;

const char* const kRunningProperty = "_murmur_animations";

// Looks at direct children only, so animations of nested widgets don't count. The pointers are
// guarded because setting an end value runs the target's setters, which may delete other
// animations in the list; callers test each entry.
QList<QPointer<QPropertyAnimation>> runningOn(QObject* target)
{
    QList<QPointer<QPropertyAnimation>> result;
    for (QObject* child : target->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* a = static_cast<QPropertyAnimation*>(child);
        if (a->property(kRunningProperty).toBool())
            result.append(a);
    }
    return result;
}

// Ends one running animation at its end value without running its completion.
void finishSilently(QPropertyAnimation* a)
{
    // deleteLater() leaves the object among the children for a while; clearing the marker makes
    // runningOn() skip it at once.
    a->setProperty(kRunningProperty, false);
    QObject::disconnect(a, &QAbstractAnimation::finished, nullptr, nullptr);
    const QVariant end = a->endValue();
    QObject* target = a->targetObject();
    const QByteArray name = a->propertyName();
    a->stop();
    if (target)
        target->setProperty(name, end);
    a->deleteLater();
}

} // namespace

void Animation::setInstant(bool instant)
{
    g_instant = instant;
}

bool Animation::isInstant()
{
    return g_instant;
}

void Animation::animate(QObject* target, const QByteArray& property, const QVariant& end, double seconds,
    std::function<void()> finished)
{
    if (!target)
        return;
    for (const auto& a : runningOn(target)) {
        if (a && a->propertyName() == property)
            finishSilently(a);
    }
    // A zero or negative duration also takes the immediate path.
    if (g_instant || seconds <= 0) {
        target->setProperty(property, end);
        if (finished)
            finished();
        return;
    }
    // Parented to the target, so it goes with the object it animates.
    auto* a = new QPropertyAnimation(target, property, target);
    a->setProperty(kRunningProperty, true);
    a->setDuration(static_cast<int>(seconds * 1000));
    a->setEasingCurve(QEasingCurve::InOutQuad);
    // Without a start value Qt begins at the property's current value, which is why the earlier
    // animation had to be settled first.
    a->setEndValue(end);
    QObject::connect(a, &QAbstractAnimation::finished, a, [a, finished = std::move(finished)] {
        // Cleared before the completion runs, so a completion that calls isAnimating() or starts
        // another animation no longer finds this one.
        a->setProperty(kRunningProperty, false);
        a->deleteLater();
        if (finished)
            finished();
    });
    a->start();
}

void Animation::setFrame(QWidget* widget, const QRect& frame, double seconds, std::function<void()> finished)
{
    animate(widget, "geometry", frame, seconds, std::move(finished));
}

void Animation::cancel(QObject* target)
{
    if (!target)
        return;
    for (const auto& a : runningOn(target)) {
        if (a)
            finishSilently(a);
    }
}

bool Animation::isAnimating(QObject* target)
{
    return target && !runningOn(target).isEmpty();
}

} // namespace ui
