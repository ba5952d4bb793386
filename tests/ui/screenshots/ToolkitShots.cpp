// The toolkit's own pieces, as the screens will use them.
#include "Screenshots.h"

#include "ui/ActionSheet.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertView.h"
#include "ui/Autoresizing.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDataSource.h"
#include "ui/SearchBar.h"
#include "ui/Slider.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/Toolbar.h"
#include "ui/TouchSimulator.h"
#include "ui/Window.h"

using namespace ui;

namespace {

// Shared by the navigation bars and toolbars of these shots, so they match each other.
const QColor kTint(57, 64, 70);

// A list screen: folders with icons, a toolbar at the bottom, the table filling the rest.
class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit ListScreen(TableView::Style style = TableView::Style::Plain)
        : m_style(style)
    {
        setTitle("Murmur");
    }
    // Both are null until loadView() has run; the shots touch them only after showList() has put
    // the screen in its window.
    TableView* table = nullptr;
    Toolbar* toolbar = nullptr;
    // Title and icon of each row. Row 0 is special below: it can be neither deleted nor moved.
    QList<QPair<QString, QString>> rows { { "All Recordings", "blue_folder32.png" },
        { "Work", "blue_folder32.png" }, { "Near home", "purple_geo_folder.png" },
        { "Interviews", "purple_text_folder.png" }, { "Lectures", "blue_folder32.png" } };

    int numberOfRowsInSection(TableView*, int) override { return static_cast<int>(rows.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath& path) override
    {
        // A reused cell still carries the text and icon of its earlier row, so everything that
        // depends on the row is set again below, for new and reused cells alike.
        TableViewCell* cell = t->dequeueReusableCellWithIdentifier("Folder");
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, "Folder");
        cell->textLabel()->setText(rows[path.row].first);
        cell->imageView()->setImage(rows[path.row].second);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->setShowsReorderControl(true);
        return cell;
    }
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        // "All Recordings" stays out of deletion, so shots that delete or swipe have to pick a row
        // from 1 on.
        return path.row == 0 ? TableViewCell::EditingStyle::None : TableViewCell::EditingStyle::Delete;
    }
    // Every cell asks for a reorder control, and this answer makes the exception for row 0.
    bool canMoveRowAtIndexPath(TableView*, const IndexPath& path) override { return path.row != 0; }
    double heightForRowAtIndexPath(TableView*, const IndexPath&) override { return 50; }

protected:
    void loadView() override
    {
        auto* v = new QWidget;
        v->resize(320, 416);
        // The table and the toolbar are children of `v`, so Qt deletes them along with it.
        table = new TableView(m_style, v);
        // The table takes the top 372 of 416 points and the toolbar starts right where it ends. A
        // change to one of these numbers needs the same change in the other, and in the search bar
        // shot.
        table->setGeometry(0, 0, 320, 372);
        Autoresizing::setMask(table, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        table->setDataSource(this);
        table->setDelegate(this);
        toolbar = new Toolbar(v);
        toolbar->setGeometry(0, 372, 320, Toolbar::kHeight);
        toolbar->setTintColor(kTint);
        // The table takes up any extra height while the toolbar gives way only at its top margin,
        // which keeps it at its own height on the bottom edge.
        Autoresizing::setMask(toolbar, Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
        auto* addFolder = BarButtonItem::withImage("add-folder.png", BarButtonItem::Style::Plain, {}, this);
        // The item shows only an image, so this label is what gives it a readable name.
        addFolder->setAccessibilityLabel("New Folder");
        // The flexible space takes the free width, pushing the other two items to opposite ends.
        toolbar->setItems({ addFolder, new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace, {}, this),
            new BarButtonItem(BarButtonItem::SystemItem::Compose, {}, this) });
        setView(v);
    }

private:
    TableView::Style m_style;
};

// The common start of every shot here but toolkit-controls: a ListScreen in a navigation
// controller, as the window's root. The caller gets the screen back and adds the state it wants to
// show.
ListScreen* showList(screenshots::Shot& shot)
{
    auto* screen = new ListScreen;
    auto* nav = new NavigationController(screen, shot.owner);
    nav->navigationBar()->setTintColor(kTint);
    auto* sync = BarButtonItem::withImage("sync.png", BarButtonItem::Style::Plain, {}, screen);
    sync->setAccessibilityLabel("Sync");
    screen->navigationItem()->setLeftBarButtonItem(sync);
    screen->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(BarButtonItem::SystemItem::Edit, {}, screen));
    // Matters for toolkit-table-selected-pushed, where another screen is pushed over this one.
    screen->navigationItem()->setBackBarButtonItem(
        new BarButtonItem("Folders", BarButtonItem::Style::Bordered, {}, screen));
    shot.window->setRootViewController(nav);
    // Shown before returning, so that callers can ask the table for cells and tap or drag them.
    shot.window->makeKeyAndVisible();
    return screen;
}

} // namespace

MURMUR_SCREENSHOT(navigation, "toolkit-navigation")
{
    showList(shot);
}

MURMUR_SCREENSHOT(tableEditing, "toolkit-table-editing")
{
    ListScreen* screen = showList(shot);
    // Editing is switched on directly at the table below, not through the Edit button, so the
    // button is swapped for Done by hand.
    screen->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(BarButtonItem::SystemItem::Done, {}, screen));
    screen->table->setEditing(true, false);
    // Row 2 is "Near home". Row 0 would not do, as its editing style is None.
    TouchSimulator::tap(screen->table->cellForRowAtIndexPath(IndexPath::forRow(2))->editingControl());
}

MURMUR_SCREENSHOT(tableSwipe, "toolkit-table-swipe")
{
    ListScreen* screen = showList(shot);
    // Drags row 3, "Interviews", 130 points to the left (x from 250 to 120). The y of 25 stays
    // halfway down the 50-point row.
    TouchSimulator::drag(
        screen->table->cellForRowAtIndexPath(IndexPath::forRow(3)), QPoint(250, 25), QPoint(120, 25));
}

MURMUR_SCREENSHOT(tableSelected, "toolkit-table-selected-pushed")
{
    ListScreen* screen = showList(shot);
    // ListScreen has no handler for selection, so the tap only marks row 1. The shot pushes the
    // next screen itself and titles it "Work" to match that row.
    TouchSimulator::tap(screen->table->cellForRowAtIndexPath(IndexPath::forRow(1)));
    auto* next = new ViewController;
    next->setTitle("Work");
    // The push asks for animation, but render() has made animations instant, so the picture does
    // not catch it halfway.
    screen->navigationController()->pushViewController(next, true);
}

namespace {

// A grouped form over the library background.
class FormScreen : public ViewController, public TableViewDataSource {
public:
    int numberOfSectionsInTableView(TableView*) override { return 2; }
    // Section 0 has two rows because `titles` and `values` below have two entries each and are
    // indexed by row; all three have to change together.
    int numberOfRowsInSection(TableView*, int section) override { return section == 0 ? 2 : 1; }
    QString titleForHeaderInSection(TableView*, int section) override
    {
        return section == 1 ? QStringLiteral("Smart folder") : QString();
    }
    TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        // Makes a new cell for each call, without the reuse seen in ListScreen, so no old content
        // has to be overwritten.
        auto* cell = new TableViewCell(TableViewCell::Style::Value1);
        static const char* titles[] = { "Folder Name", "Folder Type" };
        static const char* values[] = { "Interviews", "Smart Keyword" };
        if (path.section == 0) {
            cell->textLabel()->setText(titles[path.row]);
            cell->detailTextLabel()->setText(values[path.row]);
        } else {
            cell->textLabel()->setText("Keyword List");
            cell->detailTextLabel()->setText("news sport");
        }
        return cell;
    }

protected:
    void loadView() override
    {
        auto* v = new QWidget;
        v->resize(320, 416);
        // Created before the table, so it lies beneath it: Qt stacks later siblings on top.
        auto* background = new ImageView("library_background.png", v);
        background->setGeometry(0, 0, 320, 416);
        auto* table = new TableView(TableView::Style::Grouped, v);
        table->setGeometry(0, 0, 320, 416);
        // Without this the table would cover the background image.
        table->setBackgroundColor(Qt::transparent);
        // Set on the table itself, as this screen is only its data source and has no delegate to
        // answer for row heights.
        table->setRowHeight(50);
        table->setDataSource(this);
        setView(v);
    }
};

} // namespace

MURMUR_SCREENSHOT(groupedModal, "toolkit-grouped-modal")
{
    ListScreen* list = showList(shot);
    auto* form = new FormScreen;
    form->setTitle("New Folder");
    form->navigationItem()->setLeftBarButtonItem(
        new BarButtonItem("Cancel", BarButtonItem::Style::Bordered, {}, form));
    form->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(BarButtonItem::SystemItem::Save, {}, form));
    // The form gets a navigation controller of its own, which gives it a bar for the title, Cancel
    // and Save apart from the bar of the list beneath.
    auto* nav = new NavigationController(form);
    nav->navigationBar()->setTintColor(kTint);
    list->presentModalViewController(nav, true);
}

MURMUR_SCREENSHOT(alertTwoButtons, "toolkit-alert-two-buttons")
{
    showList(shot);
    (new AlertView(
         "Warning", "Are you sure you want to overwrite this recording?", nullptr, "Cancel", { "Overwrite" }))
        ->show();
}

MURMUR_SCREENSHOT(alertOneButton, "toolkit-alert-one-button")
{
    // The title is a null string here, so the picture shows an alert with nothing but a long
    // message and one button.
    showList(shot);
    (new AlertView(QString(),
         "Your current location can not be determined at this time. 'Smart Location' does not work "
         "without this. Please try again in a few moments.",
         nullptr, "OK"))
        ->show();
}

MURMUR_SCREENSHOT(alertThreeButtons, "toolkit-alert-stacked-buttons")
{
    // Cancel is passed ahead of the other buttons, yet the picture should have it last, as the
    // message says.
    showList(shot);
    (new AlertView("Three buttons", "More than two buttons are stacked, the cancel button last.", nullptr,
         "Cancel", { "First", "Second" }))
        ->show();
}

MURMUR_SCREENSHOT(actionSheet, "toolkit-action-sheet")
{
    ListScreen* list = showList(shot);
    auto* sheet = new ActionSheet("Are you sure you want to delete?", nullptr, "Cancel", QString(),
        { "Folder Only", "Folder and Contents" });
    // The constructor gets an empty string in place of a destructive title, and a button is marked
    // by its index instead, before the sheet is shown.
    sheet->setDestructiveButtonIndex(1);
    sheet->showInView(list->view());
}

namespace {

struct Folders : PickerViewDataSource, PickerViewDelegate {
    int numberOfComponentsInPickerView(PickerView*) override { return 1; }
    // Has to equal the number of names in titleForRow(), which are indexed by row as they are.
    int numberOfRowsInComponent(PickerView*, int) override { return 4; }
    QString titleForRow(PickerView*, int row, int) override
    {
        static const char* names[] = { "All Recordings", "Work", "Lectures", "Ideas" };
        return names[row];
    }
    double widthForComponent(PickerView*, int) override { return 300; }
};

struct Radius : PickerViewDataSource, PickerViewDelegate {
    int numberOfComponentsInPickerView(PickerView*) override { return 2; }
    // Kilometres run from 0 to 99 and metres from 0 to 980 in steps of 20, so the two columns
    // together reach any multiple of 20 m below 100 km.
    int numberOfRowsInComponent(PickerView*, int component) override { return component == 0 ? 100 : 50; }
    QString titleForRow(PickerView*, int row, int component) override
    {
        // Row 2 reads "2 km" in the first column and "40 m" in the second.
        return component == 0 ? QString("%1 km").arg(row) : QString("%1 m").arg(20 * row);
    }
    double widthForComponent(PickerView*, int) override { return 80; }
};

} // namespace

MURMUR_SCREENSHOT(pickerWithToolbar, "toolkit-picker-toolbar")
{
    ListScreen* list = showList(shot);
    QWidget* v = list->view();
    // The picker is given a pointer to this and outlives the function, so a plain local would be
    // gone by the time the picture is taken. It holds no state, so nothing carries over between
    // shots.
    static Folders folders;
    auto* holder = new QWidget(v);
    // Spans y from 156 to 416, the lower part of the view, and so covers the list's own toolbar,
    // which starts at 372.
    holder->setGeometry(0, 416 - 260, 320, 260);
    auto* bar = new Toolbar(holder);
    bar->setGeometry(0, 0, 320, Toolbar::kHeight);
    bar->setTintColor(kTint);
    bar->setItems({ new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace, {}, holder),
        new BarButtonItem(BarButtonItem::SystemItem::Done, {}, holder) });
    auto* caption = new Label("Please choose a folder", bar);
    caption->setGeometry(bar->rect());
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setTextColor(Qt::white);
    caption->setFont(Font::boldSystemFontOfSize(17));
    // The caption spans the whole bar, so without this it would take the clicks meant for the Done
    // button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* picker = new PickerView(holder);
    picker->setAccessibleName("Folder");
    picker->setGeometry(0, Toolbar::kHeight, 320, 216);
    picker->setDataSource(&folders);
    picker->setDelegate(&folders);
    picker->setShowsSelectionIndicator(true);
    // Row 1 of component 0, which is "Work".
    picker->selectRow(1, 0, false);
    // Qt does not show a child added to a parent that is already visible until it is told to. The
    // bar, caption and picker inside appear along with the holder.
    holder->show();
}

MURMUR_SCREENSHOT(pickerTwoColumns, "toolkit-picker-two-columns")
{
    ListScreen* list = showList(shot);
    // Static for the same reason as `folders` above: the picker still uses it after this function
    // returns.
    static Radius radius;
    auto* picker = new PickerView(list->view());
    picker->setAccessibleName("Radius");
    // 200 + 216 = 416, so the picker ends at the lower edge of the view.
    picker->setGeometry(0, 200, 320, 216);
    picker->setDataSource(&radius);
    picker->setDelegate(&radius);
    picker->setShowsSelectionIndicator(true);
    picker->selectRow(2, 0, false);
    // The first argument is the row and the second the component; together with the line above
    // this selects "2 km" and "40 m".
    picker->selectRow(2, 1, false);
    picker->show();
}

MURMUR_SCREENSHOT(controls, "toolkit-controls")
{
    auto* screen = new ViewController(shot.owner);
    auto* nav = new NavigationController(screen, shot.owner);
    nav->navigationBar()->setTintColor(kTint);
    screen->setTitle("New Recording");
    screen->navigationItem()->setLeftBarButtonItem(
        new BarButtonItem("Cancel", BarButtonItem::Style::Bordered, {}, screen));
    auto* save = new BarButtonItem("Save", BarButtonItem::Style::Done, {}, screen);
    save->setEnabled(false);
    screen->navigationItem()->setRightBarButtonItem(save);
    // The view is filled before the window gets its root controller, so the controls appear with
    // it and need no show() of their own, unlike those added after showList().
    QWidget* v = screen->view();
    // Comes first among the children, so that all the controls are drawn over it.
    auto* background = new ImageView("Brushed-Background.png", v);
    background->move(0, 0);
    auto* field = new TextField(v);
    field->setGeometry(20, 20, 280, 31);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setPlaceholderText("Enter title for recording...");
    field->setAccessibleName("Title");
    auto* clock = new Label("01:25", v);
    clock->setGeometry(25, 70, 270, 40);
    clock->setFont(Font::systemFontOfSize(30));
    clock->setTextColor(QColor::fromRgbF(0.8, 0.8, 0.8));
    clock->setShadowColor(QColor(0, 0, 0, 140));
    clock->setTextAlignment(Qt::AlignCenter);
    auto* slider = new Slider(v);
    slider->setGeometry(20, 130, 280, 23);
    slider->setValue(0.35f);
    slider->setAccessibleName("Position");
    auto* disabled = new Slider(v);
    disabled->setGeometry(20, 165, 280, 23);
    disabled->setEnabled(false);
    disabled->setAccessibleName("Volume");
    const char* images[] = { "Record-Button.png", "Stop-Button.png", "Play-Button.png" };
    const char* names[] = { "Record", "Stop", "Play" };
    for (int i = 0; i < 3; ++i) {
        auto* b = new Button(Button::Type::Custom, v);
        // The buttons start at x = 24, 124 and 224. The last ends at 296, which leaves the same 24
        // points on the right of the 320-point width as on the left.
        b->setGeometry(24 + i * 100, 196, 72, 72);
        b->setImage(images[i]);
        b->setAccessibleName(names[i]);
        b->setImage("disabled_button.png", Control::Disabled);
        // Only Stop (i = 1) is disabled, so the picture has the disabled image next to two enabled
        // buttons.
        b->setEnabled(i != 1);
    }
    auto* needle = new ImageView("needle.png", v);
    // Centres the needle on x = 160, the middle of the 320-point width, by its own width: one 20
    // points wide would start at 150.
    needle->move(160 - needle->width() / 2, 279);
    auto* spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge, v);
    spinner->move(40, 376);
    spinner->startAnimating();
    auto* grey = new ActivityIndicator(ActivityIndicator::Style::Gray, v);
    grey->move(100, 384);
    grey->startAnimating();
    auto* rounded = new Button(Button::Type::RoundedRect, v);
    rounded->setGeometry(150, 374, 150, 37);
    rounded->setTitle("Rounded button");
    shot.window->setRootViewController(nav);
    shot.window->makeKeyAndVisible();
}

MURMUR_SCREENSHOT(searchBar, "toolkit-search-bar")
{
    ListScreen* list = showList(shot);
    auto* search = new SearchBar(list->view());
    search->setGeometry(0, 0, 320, 40);
    search->setTintColor(kTint);
    search->setPlaceholder("Search Work Folder");
    // The table moves down by the 40 points of the search bar and shrinks by as much: 40 + 332 =
    // 372, so it still ends where the toolbar begins.
    list->table->setGeometry(0, 40, 320, 332);
    // Needed because the list is already on screen when the bar is added to it.
    search->show();
}
