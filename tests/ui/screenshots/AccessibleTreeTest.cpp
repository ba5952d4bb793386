// Every rendered screen, read as a screen reader reads it: a walk of the accessible tree from the
// phone window finds a name on every button, field, slider, picker column and row in sight.
#include "Screenshots.h"

#include "ui/Window.h"

#include <QAccessible>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Decides which nodes must have a name. A role left out here, such as plain text or a grouping
// pane, is still walked through but is neither counted nor reported when nameless, so a new kind
// of control needs its role added to be checked.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ListItem:
    case QAccessible::Cell:
    case QAccessible::Row:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Grip:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface* node)
{
    // An accessible node need not be backed by a QObject, so the class is then given as "?" and
    // the role at the end is what identifies it.
    QObject* object = node->object();
    QString what = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    if (object && !object->objectName().isEmpty())
        what += '#' + object->objectName();
    // The widget check makes the static cast valid. Position and size help to find a control that
    // has no object name.
    if (object && object->isWidgetType()) {
        auto* w = static_cast<QWidget*>(object);
        what += QStringLiteral(" at %1,%2 %3x%4 in %5")
                    .arg(w->x())
                    .arg(w->y())
                    .arg(w->width())
                    .arg(w->height())
                    .arg(w->parentWidget() ? w->parentWidget()->metaObject()->className() : "-");
    }
    return what + QStringLiteral(" (role %1)").arg(int(node->role()));
}

// Each control met adds one to the count and one entry to exactly one of the lists, so controls
// equals both sizes together.
struct Reading {
    QStringList unnamed;
    QStringList names;
    int controls = 0;
};

// Depth-first, a parent before its children, adding to the same reading and seen set throughout.
void walk(QAccessibleInterface* node, Reading& reading, QSet<QObject*>& seen, int depth = 0)
{
    // The depth limit ends the walk even if nodes without objects form a loop, which the seen set
    // cannot catch.
    if (!node || !node->isValid() || depth > 60)
        return;
    // Nodes without an object skip this test: they share the null key, so after the first one all
    // the others would be dropped.
    if (node->object() && seen.contains(node->object()))
        return;
    seen.insert(node->object());
    const QAccessible::State state = node->state();
    // Returning here leaves out the whole subtree, not just this node.
    if (state.invisible || state.offscreen)
        return;
    if (isControl(node->role())) {
        ++reading.controls;
        // Trimmed, so a name of blanks alone counts as missing.
        const QString name = node->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            reading.unnamed.append(describe(node));
        else
            reading.names.append(name);
    }
    // Children of a control are walked too, so a button inside a row needs a name besides the
    // row's own.
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), reading, seen, depth + 1);
}

Reading read(ui::Window* window)
{
    Reading reading;
    QSet<QObject*> seen;
    walk(QAccessible::queryAccessibleInterface(window), reading, seen);
    return reading;
}

} // namespace

TEST(AccessibleTree, EveryControlOnEveryScreenHasAName)
{
    for (const screenshots::Entry& entry : screenshots::entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        screenshots::render(entry, [](ui::Window* window) {
            const Reading reading = read(window);
            // Without this, a screen whose tree came back empty would pass with nothing checked.
            EXPECT_GT(reading.controls, 0);
            EXPECT_TRUE(reading.unnamed.isEmpty()) << reading.unnamed.join(", ").toStdString();
        });
    }
}

// What the reader says on a few screens, so that a name is the control's own and not a stand-in.
TEST(AccessibleTree, TheNamesSayWhatTheControlsDo)
{
    struct Case {
        const char* shot;
        // Names that must be among those read, in any order; further names on the screen do not
        // fail the test.
        QStringList names;
    };
    const Case cases[] = {
        { "new-recording-idle", { "Record", "Cancel", "Save", "Title", "Position" } },
        { "recording-detail-playing", { "Stop", "Pause", "Position", "Move or Email", "Delete" } },
        { "folder-list", { "Sync", "Edit", "New Folder", "New Recording", "All Recordings", "Work" } },
        { "toolkit-alert-two-buttons", { "Cancel" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // Catches a shot name that matches no entry, which would otherwise skip its checks
        // silently.
        bool found = false;
        for (const screenshots::Entry& entry : screenshots::entries()) {
            if (entry.name != c.shot)
                continue;
            found = true;
            screenshots::render(entry, [&](ui::Window* window) {
                const QStringList names = read(window).names;
                for (const QString& name : c.names)
                    EXPECT_TRUE(names.contains(name))
                        << name.toStdString() << " in " << names.join(", ").toStdString();
            });
        }
        EXPECT_TRUE(found);
    }
}
