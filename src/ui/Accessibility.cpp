/*
 * Supplies Qt with accessibility interfaces for the toolkit's widgets through one factory,
 * interfaceFor, which picks a wrapper by the widget's class. The wrappers keep no copy of what
 * they report: names, values and child lists are worked out from the widget at each request.
 * Actions go the other way, through ButtonPress or TableKeys, so a reader's request meets the same
 * conditions as a touch. Where the tree told to the reader differs from the widget tree, as with
 * tables and zoomed windows, parent() on one side and child() on the other must agree.
 */
#include "ui/Accessibility.h"

#include "ui/BarButton.h"
#include "ui/Button.h"
#include "ui/ButtonPanel.h"
#include "ui/ButtonPress.h"
#include "ui/CellDeleteButton.h"
#include "ui/CellDetailButton.h"
#include "ui/CellEditControl.h"
#include "ui/CellReorderGrip.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanelButton.h"
#include "ui/PickerView.h"
#include "ui/PickerWheel.h"
#include "ui/Slider.h"
#include "ui/TableKeys.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewAlpha.h"
#include "ui/Window.h"
#include "ui/WindowView.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The table whose rows (and section titles) lie in the widget's parent, or null.
TableView* tableHolding(const QWidget* widget)
{
    // Climbs from the row to the content widget, its viewport and then the table. The final test
    // compares the content with the table's own widget(), so another widget at the same depth in a
    // table is not taken for a row.
    const QWidget* content = widget->parentWidget();
    const QWidget* viewport = content ? content->parentWidget() : nullptr;
    auto* table = qobject_cast<TableView*>(viewport ? viewport->parentWidget() : nullptr);
    return table && table->widget() == content ? table : nullptr;
}

// A view of ours: the rows and titles of a table are the children of the table's list.
class Element : public QAccessibleWidget {
public:
    Element(QWidget* widget, QAccessible::Role role, const QString& name = QString())
        : QAccessibleWidget(widget, role, name)
    {
    }

    // ListInterface lists rows as direct children of the table, leaving out the content widget and
    // the viewport. The way up has to skip the same two, or a reader walking up from a row would
    // not come back to the list that gave it.
    QAccessibleInterface* parent() const override
    {
        if (TableView* table = tableHolding(widget()))
            return QAccessible::queryAccessibleInterface(table);
        return QAccessibleWidget::parent();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Transparency is separate from Qt's visibility: a faded-out view may still count as
        // shown, so the flag is added to Qt's state here.
        if (ViewAlpha::isTransparent(widget()))
            s.invisible = true;
        return s;
    }
};

// Our controls, and our buttons of the bars, rows and panels: Qt's own interface of a button
// would click it whatever lies over it or whether its bar takes touches.
class ButtonInterface : public Element {
public:
    explicit ButtonInterface(QWidget* button)
        : Element(button, QAccessible::Button)
    {
    }

    // A name already given for accessibility wins; the title on the button is only the fallback.
    // Button is asked for its current title, so the name follows a title that changes with the
    // button's state.
    QString text(QAccessible::Text t) const override
    {
        QString s = Element::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            if (auto* button = qobject_cast<Button*>(widget()))
                s = button->currentTitle();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                s = button->text();
        }
        return s;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            ButtonPress::press(widget());
    }
};

class SliderInterface : public Element, public QAccessibleValueInterface {
public:
    explicit SliderInterface(Slider* slider)
        : Element(slider, QAccessible::Slider)
    {
    }

    // The value interface is a second base class, so its address within the object differs from
    // that of Element. The cast has to come before the conversion to void*, since Qt turns the
    // pointer straight back into a QAccessibleValueInterface.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return Element::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return Element::text(t);
        // The value is read as a share of the range, not as the raw number: 15 between 10 and 30
        // is 5 / 20, read as "25%". An empty range would divide by zero and reads "0%" instead.
        const double span = slider()->maximumValue() - slider()->minimumValue();
        const double part = span > 0 ? (slider()->value() - slider()->minimumValue()) / span : 0;
        return QStringLiteral("%1%").arg(std::lround(part * 100));
    }
    QVariant currentValue() const override { return double(slider()->value()); }
    // As a finger dragging the thumb there would.
    void setCurrentValue(const QVariant& value) override
    {
        // Without this test a reader could move a slider that a finger cannot reach at the moment;
        // such a request is dropped.
        if (ButtonPress::canPress(slider()))
            slider()->slide(value.toFloat());
    }
    QVariant maximumValue() const override { return double(slider()->maximumValue()); }
    QVariant minimumValue() const override { return double(slider()->minimumValue()); }
    // One hundredth of the range, so a step matches one percent of the text above: a range from 0
    // to 50 gives 0.5.
    QVariant minimumStepSize() const override
    {
        return (double(slider()->maximumValue()) - slider()->minimumValue()) / 100;
    }

private:
    // The cast is unchecked and holds because the constructor accepts nothing but a Slider. The
    // other wrappers rely on their constructors in the same way.
    Slider* slider() const { return static_cast<Slider*>(widget()); }
};

// A picker's column: the row in the middle is its value; the actions turn it a row.
class WheelInterface : public Element {
public:
    explicit WheelInterface(PickerWheel* wheel)
        : Element(wheel, QAccessible::SpinBox)
    {
    }

    // The value is the title of the selected row, looked up at each call, so it follows the wheel
    // without being told of a turn.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return wheel()->titleForRow(wheel()->selectedRow());
        QString s = Element::text(t);
        // The columns share their picker's name unless they have one of their own.
        if (t == QAccessible::Name && s.isEmpty() && wheel()->parentWidget())
            s = wheel()->parentWidget()->accessibleName();
        return s;
    }
    QStringList actionNames() const override { return { increaseAction(), decreaseAction() }; }
    void doAction(const QString& action) override
    {
        // One test covers both directions. An action name other than these two falls through
        // without effect.
        if (!ButtonPress::canPress(wheel()))
            return;
        if (action == increaseAction())
            wheel()->turnBy(1);
        else if (action == decreaseAction())
            wheel()->turnBy(-1);
    }

private:
    PickerWheel* wheel() const { return static_cast<PickerWheel*>(widget()); }
};

class LabelInterface : public Element {
public:
    explicit LabelInterface(Label* label)
        : Element(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = Element::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = static_cast<Label*>(widget())->text();
        return s;
    }
};

// The texts a row shows, in the order its views were made: title, value, date, length.
QString rowText(const TableViewCell* cell)
{
    // The search goes through all levels below the cell, so texts inside nested views count too.
    // Visibility is judged relative to the cell: a hidden label is left out, yet a row whose table
    // is itself hidden still gets its name. Line breaks and runs of spaces shrink to one space and
    // blank texts are dropped, so "Song", "" and " 3:20 " give "Song, 3:20".
    QStringList parts;
    for (const QWidget* child : cell->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(cell))
            continue;
        QString text;
        if (auto* label = qobject_cast<const Label*>(child))
            text = label->text();
        else if (auto* qlabel = qobject_cast<const QLabel*>(child))
            text = qlabel->text();
        else if (auto* field = qobject_cast<const QLineEdit*>(child))
            text = field->text();
        text = text.simplified();
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

class CellInterface : public Element {
public:
    explicit CellInterface(TableViewCell* cell)
        : Element(cell, QAccessible::ListItem)
    {
    }

    // A row given an accessible name of its own is read by that alone; the joined texts are used
    // only when there is none.
    QString text(QAccessible::Text t) const override
    {
        QString s = Element::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = rowText(cell());
        return s;
    }
    // Builds on Element's state rather than Qt's, so a transparent row keeps its invisible flag.
    QAccessible::State state() const override
    {
        QAccessible::State s = Element::state();
        s.selectable = true;
        s.selected = cell()->isSelected();
        return s;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        // A row is tapped through TableKeys, not ButtonPress, which serves the buttons.
        if (action == pressAction())
            TableKeys::tap(cell());
    }

private:
    TableViewCell* cell() const { return static_cast<TableViewCell*>(widget()); }
};

// A table: a list of the rows in sight and the section titles between them, top to bottom.
class ListInterface : public Element {
public:
    explicit ListInterface(TableView* table)
        : Element(table, QAccessible::List)
    {
    }

    // Each call gathers the list afresh, so an index holds only until rows are added, hidden or
    // moved.
    int childCount() const override { return static_cast<int>(items().size()); }
    QAccessibleInterface* child(int index) const override
    {
        // The list is taken once, so the range test and the lookup see the same rows. An index
        // outside it gives null.
        const QList<QWidget*> list = items();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index])
                                                 : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An interface may have no object, or one that is no widget, and the cast below needs a
        // widget. A widget that is not in the list, such as a hidden row, also gives -1.
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(items().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> items() const
    {
        QList<QWidget*> list;
        QWidget* content = static_cast<TableView*>(widget())->widget();
        if (!content)
            return list;
        // Only direct children count; what lies inside a row belongs to that row's interface.
        for (QObject* o : content->children()) {
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isVisibleTo(content))
                list.append(static_cast<QWidget*>(o));
        }
        // Qt keeps children in creation and stacking order, which need not be the order on screen.
        // Sorting by y and then x puts a title at y 0 before rows at 22 and 66, as indexes 0, 1
        // and 2. Views at the same point keep their former order, so indexes do not change between
        // calls.
        std::stable_sort(list.begin(), list.end(), [](const QWidget* a, const QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return list;
    }
};

class PanelInterface : public Element {
public:
    explicit PanelInterface(ButtonPanel* panel)
        : Element(panel, QAccessible::AlertMessage)
    {
    }

    // Without a title the message moves up to be the name, and the description is then empty so
    // that the message is not read twice. "Disk full" with no title gives the name "Disk full" and
    // no description.
    QString text(QAccessible::Text t) const override
    {
        const auto* panel = static_cast<ButtonPanel*>(widget());
        if (t == QAccessible::Name)
            return panel->title().isEmpty() ? panel->message() : panel->title();
        if (t == QAccessible::Description)
            return panel->title().isEmpty() ? QString() : panel->message();
        return Element::text(t);
    }
};

// The desktop window of a zoomed screen: its one child is the phone window it shows.
class ViewInterface : public QAccessibleWidget {
public:
    explicit ViewInterface(WindowView* view)
        : QAccessibleWidget(view, QAccessible::Window)
    {
    }

    // The view may have no phone window, so the count, the child and its index each test for one.
    int childCount() const override { return screen() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && screen() ? QAccessible::queryAccessibleInterface(screen()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && screen() && child->object() == screen() ? 0 : -1;
    }
    // The focus is kept by the phone window, so that window is asked first; Qt's own search is the
    // fallback when there is no window or nothing in it has the focus.
    QAccessibleInterface* focusChild() const override
    {
        QWidget* focused = screen() ? screen()->focusWidget() : nullptr;
        return focused ? QAccessible::queryAccessibleInterface(focused) : QAccessibleWidget::focusChild();
    }

private:
    Window* screen() const { return static_cast<WindowView*>(widget())->screenWindow(); }
};

// The phone window; shown zoomed, it lies inside the desktop window that shows it.
class ScreenInterface : public QAccessibleWidget {
public:
    explicit ScreenInterface(Window* window)
        : QAccessibleWidget(window, QAccessible::Client)
    {
    }

    // The counterpart of ViewInterface::child(). A window that no view shows keeps the parent Qt
    // finds for it.
    QAccessibleInterface* parent() const override
    {
        if (WindowView* view = static_cast<Window*>(widget())->view())
            return QAccessible::queryAccessibleInterface(view);
        return QAccessibleWidget::parent();
    }
    // Names the same desktop window as parent() does. The handle is null until the view has a
    // native window.
    QWindow* window() const override
    {
        if (WindowView* view = static_cast<Window*>(widget())->view())
            return view->windowHandle();
        return QAccessibleWidget::window();
    }
};

// The class name goes unused because the casts also match subclasses. The first match wins, so the
// order matters: Slider stands before Control so that a widget matching both gets its value
// interface instead of a button's. Qt takes ownership of the interface returned. Null leaves the
// widget to Qt's other factories and its built-in interfaces.
QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* slider = qobject_cast<Slider*>(widget))
        return new SliderInterface(slider);
    if (qobject_cast<Control*>(widget) || qobject_cast<BarButton*>(widget)
        || qobject_cast<PanelButton*>(widget) || qobject_cast<CellDeleteButton*>(widget)
        || qobject_cast<CellEditControl*>(widget) || qobject_cast<CellDetailButton*>(widget))
        return new ButtonInterface(widget);
    if (auto* label = qobject_cast<Label*>(widget))
        return new LabelInterface(label);
    if (auto* cell = qobject_cast<TableViewCell*>(widget))
        return new CellInterface(cell);
    if (auto* table = qobject_cast<TableView*>(widget))
        return new ListInterface(table);
    if (auto* wheel = qobject_cast<PickerWheel*>(widget))
        return new WheelInterface(wheel);
    if (auto* panel = qobject_cast<ButtonPanel*>(widget))
        return new PanelInterface(panel);
    if (auto* view = qobject_cast<WindowView*>(widget))
        return new ViewInterface(view);
    if (auto* window = qobject_cast<Window*>(widget))
        return new ScreenInterface(window);
    // The grip shows no text to fall back on, so its name is given here.
    if (qobject_cast<CellReorderGrip*>(widget))
        return new Element(widget, QAccessible::Grip, QStringLiteral("Reorder"));
    if (qobject_cast<ImageView*>(widget))
        return new Element(widget, QAccessible::Graphic);
    return nullptr;
}

} // namespace

void Accessibility::install()
{
    // The initialiser of a local static runs once, so later calls to install() do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
