/*
 * Holds what a screen shows in the navigation bar. Setters store the value before emitting
 * changed(), because NavigationController reads it back inside the signal; they emit even when the
 * value is unchanged.
 */
#include "ui/NavigationItem.h"

#include "ui/BarButtonItem.h"

namespace ui {

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent)
{
}

void NavigationItem::setTitle(const QString& title)
{
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item, bool)
{
    m_left = item;
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item, bool)
{
    m_right = item;
    Q_EMIT changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item)
{
    m_back = item;
    Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    Q_EMIT changed();
}

} // namespace ui
