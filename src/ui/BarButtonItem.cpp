/*
 * Holds the description behind a bar button and works out its title, picture and spoken name on
 * each call from the item's kind. Title and image items answer from stored strings, system items
 * from the switches below. The setters here emit changed() so that the buttons showing the item
 * read it again, and trigger() is the way a tap reaches the action. A new system item needs an
 * entry in the title or picture switch, and a spoken name if it has just a picture.
 */
#include "ui/BarButtonItem.h"

#include <QPointer>

namespace ui {

BarButtonItem::BarButtonItem(const QString& title, Style style, Action action, QObject* parent)
    : QObject(parent)
    , m_kind(Kind::Title)
    , m_style(style)
    , m_title(title)
    , m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(SystemItem item, Action action, QObject* parent)
    : QObject(parent)
    , m_kind(Kind::System)
    , m_system(item)
    , m_action(std::move(action))
{
    // The style follows from the item: Done and Save get the emphasised look, the spaces are plain
    // and the rest are bordered.
    switch (item) {
    case SystemItem::Done:
    case SystemItem::Save:
        m_style = Style::Done;
        break;
    case SystemItem::FlexibleSpace:
    case SystemItem::FixedSpace:
        m_style = Style::Plain;
        break;
    default:
        m_style = Style::Bordered;
        break;
    }
}

BarButtonItem* BarButtonItem::withImage(const QString& imageName, Style style, Action action, QObject* parent)
{
    // Built as a title item with an empty title, then turned into an image item. Nothing can be
    // connected to it yet, so no signal is needed.
    auto* item = new BarButtonItem(QString(), style, std::move(action), parent);
    item->m_kind = Kind::Image;
    item->m_image = imageName;
    return item;
}

QString BarButtonItem::title() const
{
    // Image items come through here too and return an empty title unless setTitle() was called.
    // For a system item the stored title is not consulted.
    if (m_kind != Kind::System)
        return m_title;
    switch (m_system) {
    case SystemItem::Done:
        return QStringLiteral("Done");
    case SystemItem::Cancel:
        return QStringLiteral("Cancel");
    case SystemItem::Edit:
        return QStringLiteral("Edit");
    case SystemItem::Save:
        return QStringLiteral("Save");
    // These items have a picture instead, except the two spaces, which have neither.
    default:
        return QString();
    }
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    Q_EMIT changed();
}

QString BarButtonItem::imageName() const
{
    // A title item has no picture, which makes its button fall back to drawing text.
    if (m_kind == Kind::Image)
        return m_image;
    if (m_kind == Kind::Title)
        return QString();
    // The system items' glyphs are part of our artwork too.
    switch (m_system) {
    case SystemItem::Add:
        return QStringLiteral("bar-add.png");
    case SystemItem::Compose:
        return QStringLiteral("bar-compose.png");
    case SystemItem::Action:
        return QStringLiteral("bar-action.png");
    case SystemItem::Trash:
        return QStringLiteral("bar-trash.png");
    case SystemItem::Refresh:
        return QStringLiteral("bar-refresh.png");
    case SystemItem::Reply:
        return QStringLiteral("bar-reply.png");
    case SystemItem::Organize:
        return QStringLiteral("bar-organize.png");
    case SystemItem::Bookmarks:
        return QStringLiteral("bar-bookmarks.png");
    case SystemItem::Search:
        return QStringLiteral("bar-search.png");
    case SystemItem::Stop:
        return QStringLiteral("bar-stop.png");
    case SystemItem::Camera:
        return QStringLiteral("bar-camera.png");
    case SystemItem::Play:
        return QStringLiteral("bar-play.png");
    case SystemItem::Pause:
        return QStringLiteral("bar-pause.png");
    case SystemItem::Rewind:
        return QStringLiteral("bar-rewind.png");
    case SystemItem::FastForward:
        return QStringLiteral("bar-fastforward.png");
    // Done, Cancel, Edit, Save and the spaces end here; the first four are shown by their titles.
    default:
        return QString();
    }
}

QString BarButtonItem::accessibilityLabel() const
{
    if (!m_accessibilityLabel.isEmpty())
        return m_accessibilityLabel;
    // An image item without a label or title yields an empty name, so it needs
    // setAccessibilityLabel() to be announced. System items with a word, such as Edit, use it;
    // those with just a glyph go on to the names below.
    if (!title().isEmpty() || m_kind != Kind::System)
        return title();
    switch (m_system) {
    case SystemItem::Add:
        return QStringLiteral("Add");
    case SystemItem::Compose:
        return QStringLiteral("Compose");
    case SystemItem::Reply:
        return QStringLiteral("Reply");
    case SystemItem::Action:
        return QStringLiteral("Action");
    case SystemItem::Organize:
        return QStringLiteral("Organize");
    case SystemItem::Bookmarks:
        return QStringLiteral("Bookmarks");
    case SystemItem::Search:
        return QStringLiteral("Search");
    case SystemItem::Refresh:
        return QStringLiteral("Refresh");
    case SystemItem::Stop:
        return QStringLiteral("Stop");
    case SystemItem::Camera:
        return QStringLiteral("Camera");
    case SystemItem::Trash:
        return QStringLiteral("Trash");
    case SystemItem::Play:
        return QStringLiteral("Play");
    case SystemItem::Pause:
        return QStringLiteral("Pause");
    case SystemItem::Rewind:
        return QStringLiteral("Rewind");
    case SystemItem::FastForward:
        return QStringLiteral("Fast Forward");
    default:
        return QString();
    }
}

void BarButtonItem::setAccessibilityLabel(const QString& label)
{
    m_accessibilityLabel = label;
    Q_EMIT changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    // Setting the same state again emits nothing, so the buttons are not resized and repainted for
    // no reason. The other setters here emit every time.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed();
}

// Zero or less leaves the button at its measured width; a positive value replaces that, subject to
// the button's minimum.
void BarButtonItem::setWidth(double width)
{
    m_width = width;
    Q_EMIT changed();
}

bool BarButtonItem::isSpace() const
{
    return m_kind == Kind::System
        && (m_system == SystemItem::FlexibleSpace || m_system == SystemItem::FixedSpace);
}

// The enabled state is checked here as well as on the button, so a direct call obeys it too. An
// item without an action does nothing, where calling an empty std::function would throw.
void BarButtonItem::trigger()
{
    if (!m_enabled || isSpace() || !m_action)
        return;
    // The action may destroy the item (a screen closing); keep the callable alive while it runs.
    Action action = m_action;
    // Must stay the last statement: the item may be gone when the action returns, so no member can
    // be touched after it.
    action();
}

} // namespace ui
