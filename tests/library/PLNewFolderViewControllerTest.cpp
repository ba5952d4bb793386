/*
 * Exercises the new-folder form: its rows, the type and radius pickers, the checks made on saving,
 * and keyboard control. A test opens the form with present(), changes it through tapRow(),
 * choose(), chooseType() and type(), then saves or cancels and compares the stored folders. The
 * process-wide default locale decides between kilometres and metres or miles and feet, so the
 * fixture sets it before a test body runs and resets it afterwards. Radius and keywords share one
 * table row, and much of the checking is about what that row shows as the type changes.
 */
#include "library/PLNewFolderViewController.h"
#include "library/KTWTextTableCell.h"
#include "library/PLFolderPicker.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "KeyTyping.h"
#include "LibraryScreenTest.h"

#include <QLocale>

namespace {

// The two locales are picked for their measurement systems: Germany gives metric radii, the United
// States miles and feet.
const QLocale kMetric(QLocale::German, QLocale::Germany);
const QLocale kImperial(QLocale::English, QLocale::UnitedStates);

class NewFolderTest : public LibraryScreenTest {
protected:
    NewFolderTest() { QLocale::setDefault(kMetric); }
    // The default locale outlives the fixture, so it is put back to the C locale to keep one
    // test's region from leaking into the next.
    ~NewFolderTest() override { QLocale::setDefault(QLocale::c()); }

    // The new-folder screen presented over a plain root screen, as the folder list presents it.
    PLNewFolderViewController* present(const QVariantList& records = {})
    {
        storeFolders(records);
        context.load();
        // A smart location folder is stored with this position, longitude before latitude. A test
        // that needs no position has to clear it after present(), because it is set again here.
        context.location = QGeoCoordinate(48.137154, 11.576124);
        root = new ui::ViewController(window.get());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        screen = new PLNewFolderViewController(context);
        root->presentModalViewController(new ui::NavigationController(screen), true);
        return screen;
    }
    // Reads root, so present() must have run first. A refused save leaves the modal controller in
    // place and this stays true.
    bool isOpen() const { return root->modalViewController() != nullptr; }
    ui::TableViewCell* row(int section, int row)
    {
        return screen->settingsTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    }
    // A tap on a row's title, beside its field.
    void tapRow(int section, int r) { ui::TouchSimulator::tap(row(section, r), QPoint(20, 25)); }
    // The user settling a picker column on a row.
    void choose(PLFolderPicker* picker, int r, int component = 0)
    {
        // The wheel is moved before the screen is told, so a handler that looks at the wheel finds
        // the new row there. For the radius this matters because its text combines both columns.
        picker->pickerView()->selectRow(r, component, false);
        screen->didSelectRow(picker->pickerView(), r, component);
    }
    void chooseType(const QString& type)
    {
        // The position in this list is used as the picker row, so it must match the order that
        // PickerRows checks; "Smart Keyword" is row 2. A type not listed would give row -1.
        choose(screen->folderPicker(),
            QStringList { "Standard", "Smart Location", "Smart Keyword" }.indexOf(type));
    }
    void type(KTWTextTableCell* cell, const QString& text)
    {
        // A failed assertion here leaves only this helper, and the calling test carries on after
        // it.
        ASSERT_TRUE(cell->textField()->becomeFirstResponder());
        // Moves the cursor to the end, so the typed text is added to what the field already holds.
        QTest::keyClick(cell->textField(), Qt::Key_End);
        QTest::keyClicks(cell->textField(), text);
    }
    QStringList pickerTitles(PLFolderPicker* picker, int component)
    {
        QStringList titles;
        for (int r = 0; r < picker->pickerView()->numberOfRowsInComponent(component); ++r)
            titles.append(screen->titleForRow(picker->pickerView(), r, component));
        return titles;
    }
    // The folder stored last. With nothing stored the index is -1, for which value() gives an
    // empty variant and so an empty map.
    QVariantMap savedFolder() { return storedFolders().value(storedFolders().size() - 1).toMap(); }

    ui::ViewController* root = nullptr;
    PLNewFolderViewController* screen = nullptr;
};

TEST_F(NewFolderTest, StartsAsAPlainFolderForm)
{
    present();
    auto* navigation = screen->navigationController();
    EXPECT_EQ(navigation->navigationBar()->title(), "New Folder");
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem()->title(), "Cancel");
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "Save");
    EXPECT_EQ(screen->settingsTable()->numberOfSections(), 1);
    EXPECT_EQ(screen->settingsTable()->style(), ui::TableView::Style::Grouped);
    EXPECT_EQ(screen->nameCell()->textLabel()->text(), "Folder Name");
    EXPECT_EQ(screen->folderTypeCell()->value(), "Standard");
    EXPECT_EQ(screen->radStr(), "100 m");
    EXPECT_TRUE(screen->tagStr().isEmpty());
    EXPECT_FALSE(screen->isPickerShown(screen->folderPicker()));
    EXPECT_FALSE(screen->isPickerShown(screen->radiusPicker()));
}

TEST_F(NewFolderTest, PickerRows)
{
    present();
    EXPECT_EQ(pickerTitles(screen->folderPicker(), 0),
        (QStringList { "Standard", "Smart Location", "Smart Keyword" }));
    EXPECT_EQ(screen->widthForComponent(screen->folderPicker()->pickerView(), 0), 200);
    EXPECT_EQ(screen->widthForComponent(screen->radiusPicker()->pickerView(), 1), 80);

    const QStringList km = pickerTitles(screen->radiusPicker(), 0);
    const QStringList m = pickerTitles(screen->radiusPicker(), 1);
    ASSERT_EQ(km.size(), 100);
    EXPECT_EQ(km.constFirst(), "0 km");
    EXPECT_EQ(km.constLast(), "99 km");
    // The metre column goes in steps of 20, and 50 rows stop one step short of a kilometre: row 49
    // is 49 * 20 = 980.
    ASSERT_EQ(m.size(), 50);
    EXPECT_EQ(m[1], "20 m");
    EXPECT_EQ(m.constLast(), "980 m");

    // The region is read each time the picker asks.
    QLocale::setDefault(kImperial);
    screen->radiusPicker()->reloadMyView();
    const QStringList mi = pickerTitles(screen->radiusPicker(), 0);
    const QStringList ft = pickerTitles(screen->radiusPicker(), 1);
    ASSERT_EQ(mi.size(), 50);
    EXPECT_EQ(mi.constLast(), "49 mi");
    // The foot column goes in steps of 60. A mile has 5280 ft, so 88 rows cover it and the last is
    // 87 * 60 = 5220.
    ASSERT_EQ(ft.size(), 88);
    EXPECT_EQ(ft[1], "60 ft");
    EXPECT_EQ(ft.constLast(), "5220 ft");
}

TEST_F(NewFolderTest, RowTapsShowThePickers)
{
    present();
    // The type's value cannot be typed in; a tap on it is a tap on its row.
    ui::TouchSimulator::tap(screen->folderTypeCell()->textField());
    EXPECT_FALSE(screen->folderTypeCell()->textField()->isFirstResponder());
    EXPECT_TRUE(screen->isPickerShown(screen->folderPicker()));
    // A tap on a type in the wheel chooses it.
    ui::PickerView* types = screen->folderPicker()->pickerView();
    ui::TouchSimulator::tap(types, types->rectForRow(1, 0).center());
    EXPECT_EQ(screen->folderType(), "Smart Location");
    EXPECT_EQ(screen->radiusCell()->textLabel()->text(), "Radius");

    ui::TouchSimulator::tap(screen->radiusCell()->textField());
    // Opening one picker puts the other away, and the tap on the name row below closes the radius
    // picker too.
    EXPECT_FALSE(screen->isPickerShown(screen->folderPicker()));
    EXPECT_TRUE(screen->isPickerShown(screen->radiusPicker()));
    tapRow(0, 0);
    EXPECT_FALSE(screen->isPickerShown(screen->radiusPicker()));

    chooseType("Smart Keyword");
    // The same row that opened the radius picker now holds keywords, so tapping it must not bring
    // the picker up.
    tapRow(1, 0);
    EXPECT_FALSE(screen->isPickerShown(screen->radiusPicker()));
    EXPECT_TRUE(screen->radiusCell()->textField()->isEnabled());
    EXPECT_EQ(screen->radiusCell()->textField()->placeholderText(), "Space-seperated list");
}

TEST_F(NewFolderTest, ATappedRowIsNotLeftLit)
{
    present();
    tapRow(0, 1);
    ASSERT_TRUE(screen->isPickerShown(screen->folderPicker()));
    EXPECT_FALSE(screen->settingsTable()->indexPathForSelectedRow().isValid());
    EXPECT_FALSE(row(0, 1)->isSelected());
    EXPECT_FALSE(row(0, 1)->isHighlighted());
}

TEST_F(NewFolderTest, TheRadiusPickerOpensAtTheRadiusItsRowShows)
{
    // The second value is the expected row of the small column for the default radius: 100 m / 20
    // = row 5, and 60 ft / 60 = row 1.
    for (const auto& [locale, small] : { std::pair { kMetric, 5 }, std::pair { kImperial, 1 } }) {
        SCOPED_TRACE(small);
        QLocale::setDefault(locale);
        present();
        chooseType("Smart Location");
        tapRow(1, 0);
        ui::PickerView* wheels = screen->radiusPicker()->pickerView();
        EXPECT_EQ(wheels->selectedRowInComponent(0), 0);
        EXPECT_EQ(wheels->selectedRowInComponent(1), small);
        // Zero in both columns makes the smallest step, which the picker shows when it opens again.
        choose(screen->radiusPicker(), 0, 1);
        // Tapping the name row puts the picker away, and the next tap opens it again. The wheels
        // were left at 0 and 0, but the radius became one step, so the small column must now stand
        // at row 1.
        tapRow(0, 0);
        tapRow(1, 0);
        EXPECT_EQ(wheels->selectedRowInComponent(0), 0);
        EXPECT_EQ(wheels->selectedRowInComponent(1), 1);
        screen->cancel();
    }
}

TEST_F(NewFolderTest, TappingIntoAFieldPutsThePickersAway)
{
    present();
    chooseType("Smart Keyword");
    // The type picker is opened by its row first, so that the tap into the keyword field has
    // something to put away.
    tapRow(0, 1);
    ASSERT_TRUE(screen->isPickerShown(screen->folderPicker()));
    ui::TouchSimulator::tap(screen->radiusCell()->textField());
    EXPECT_TRUE(screen->radiusCell()->textField()->isFirstResponder());
    EXPECT_FALSE(screen->isPickerShown(screen->folderPicker()));

    chooseType("Smart Location");
    tapRow(1, 0);
    ASSERT_TRUE(screen->isPickerShown(screen->radiusPicker()));
    ui::TouchSimulator::tap(screen->nameCell()->textField());
    EXPECT_TRUE(screen->nameCell()->textField()->isFirstResponder());
    EXPECT_FALSE(screen->isPickerShown(screen->radiusPicker()));
}

TEST_F(NewFolderTest, RadiusRowShowsTheChosenRadiusAndSaveStoresItsCounts)
{
    present();
    type(screen->nameCell(), "Near");
    chooseType("Smart Location");
    EXPECT_FALSE(screen->radiusCell()->textField()->isEnabled());
    EXPECT_EQ(screen->radiusCell()->value(), "100 m");
    choose(screen->radiusPicker(), 2, 0);
    choose(screen->radiusPicker(), 2, 1);
    // Row 2 of the metre column is 2 * 20 = 40 m.
    EXPECT_EQ(screen->radiusCell()->value(), "2 km 40 m");
    choose(screen->radiusPicker(), 0, 0);
    choose(screen->radiusPicker(), 0, 1);
    // At zero kilometres the large part is left out but the separating space remains, hence the
    // leading space. The untouched default, "100 m", has none.
    EXPECT_EQ(screen->radiusCell()->value(), " 20 m");
    screen->save();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(savedFolder().value("name"), "Near");
    EXPECT_EQ(savedFolder().value("type"), "Smart Location");
    // The filter holds the radius, then longitude, then latitude, all as strings. The radius is a
    // bare number without its unit.
    EXPECT_EQ(
        savedFolder().value("smartfilter").toStringList(), (QStringList { "20", "11.576124", "48.137154" }));
}

TEST_F(NewFolderTest, UntouchedRadiusIsTheDefaultCount)
{
    for (const auto& [locale, count] : { std::pair { kMetric, "100" }, std::pair { kImperial, "60" } }) {
        SCOPED_TRACE(count);
        QLocale::setDefault(locale);
        present();
        type(screen->nameCell(), QString("Near %1").arg(count));
        chooseType("Smart Location");
        screen->save();
        EXPECT_FALSE(isOpen());
        // The count is in the small unit of the region and is not converted: the default of 60 ft
        // is stored as "60", not as metres.
        EXPECT_EQ(savedFolder().value("smartfilter").toStringList().constFirst(), count);
        EXPECT_EQ(savedFolder().value("smartfilter").toStringList().size(), 3);
    }
}

TEST_F(NewFolderTest, ImperialZeroRadiusIsSixtyFeet)
{
    QLocale::setDefault(kImperial);
    present();
    chooseType("Smart Location");
    EXPECT_EQ(screen->radStr(), "60 ft");
    choose(screen->radiusPicker(), 3, 0);
    choose(screen->radiusPicker(), 2, 1);
    // Row 2 of the foot column is 2 * 60 = 120 ft.
    EXPECT_EQ(screen->radiusCell()->value(), "3 mi 120 ft");
    choose(screen->radiusPicker(), 0, 0);
    choose(screen->radiusPicker(), 0, 1);
    EXPECT_EQ(screen->radiusCell()->value(), " 60 ft");
}

TEST_F(NewFolderTest, SwitchingTypesKeepsKeywordsAndRadius)
{
    present();
    chooseType("Smart Keyword");
    EXPECT_EQ(screen->settingsTable()->numberOfSections(), 2);
    // The double and trailing spaces are deliberate test data: the text has to survive the type
    // changes exactly as typed.
    type(screen->radiusCell(), "news  sport ");
    chooseType("Smart Location");
    EXPECT_EQ(screen->tagStr(), "news  sport ");
    choose(screen->radiusPicker(), 1, 0);
    // The metre wheel has not been moved, so it counts as row 0 and the 100 m default is not added
    // to the kilometre. The small part is shown even when it is zero.
    EXPECT_EQ(screen->radiusCell()->value(), "1 km 0 m");
    chooseType("Smart Keyword");
    EXPECT_EQ(screen->radiusCell()->value(), "news  sport ");
    chooseType("Smart Location");
    EXPECT_EQ(screen->radiusCell()->value(), "1 km 0 m");
    EXPECT_EQ(screen->tagStr(), "news  sport ");
}

TEST_F(NewFolderTest, StandardRemovesTheThirdRowAndStoresNoFilter)
{
    present();
    type(screen->nameCell(), "Work");
    chooseType("Smart Keyword");
    type(screen->radiusCell(), "news");
    chooseType("Standard");
    EXPECT_EQ(screen->settingsTable()->numberOfSections(), 1);
    screen->save();
    EXPECT_FALSE(isOpen());
    // The whole map is compared, so a leftover "smartfilter" entry from the keywords typed earlier
    // would fail the test.
    EXPECT_EQ(savedFolder(), (QVariantMap { { "name", "Work" }, { "type", "Standard" } }));
}

TEST_F(NewFolderTest, SavingWhileTypingKeywordsUsesTheTextSoFar)
{
    present();
    type(screen->nameCell(), "News");
    chooseType("Smart Keyword");
    type(screen->radiusCell(), "news  sport ");
    // Makes sure the edit is still under way when save() is called; otherwise the test would not
    // cover text that has yet to be committed.
    ASSERT_TRUE(screen->radiusCell()->textField()->isFirstResponder());
    screen->save();
    EXPECT_FALSE(isOpen());
    // The text is split at each single space and empty pieces are kept: the double space gives the
    // second entry and the trailing space the last.
    EXPECT_EQ(savedFolder().value("smartfilter").toStringList(), (QStringList { "news", "", "sport", "" }));
}

struct RefusedCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    QString folderName;
    QString type;
    QString keywords;
    // False replaces the position from present() with an invalid coordinate.
    bool located;
    QString message;
};

class RefusedSaveTest : public NewFolderTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedSaveTest, AlertsAndKeepsWhatWasTyped)
{
    const RefusedCase& c = GetParam();
    present({ folder("Work") });
    // Has to follow present(), which sets a valid position.
    if (!c.located)
        context.location = QGeoCoordinate();
    type(screen->nameCell(), c.folderName);
    chooseType(c.type);
    if (c.type == "Smart Keyword")
        type(screen->radiusCell(), c.keywords);
    screen->save();

    // The list must hold exactly one message, so a save that raised a second alert would fail
    // here.
    ASSERT_EQ(alertMessages(), QStringList { c.message });
    EXPECT_EQ(ui::AlertView::visible().constFirst()->title(), "");
    EXPECT_EQ(ui::AlertView::visible().constFirst()->buttonTitles(), QStringList { "OK" });
    dismissAlerts();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(storedNames(), QStringList { "Work" });
    EXPECT_EQ(screen->nameCell()->value(), c.folderName);
    EXPECT_EQ(screen->folderType(), c.type);
    // The other types have no typed text in this row, so there is nothing of the user's to
    // compare.
    if (c.type == "Smart Keyword") {
        EXPECT_EQ(screen->radiusCell()->value(), c.keywords);
    }
}

// Each case is valid except for the one thing it checks; the reserved name, for example, comes
// with a usable keyword. Both name clashes differ from the existing spelling in case, and blank
// keywords are three spaces rather than none. Messages are compared in full, including the
// trailing space after "different name."
INSTANTIATE_TEST_SUITE_P(Checks, RefusedSaveTest,
    ::testing::Values(RefusedCase { "emptyName", "", "Standard", "", true, "Please enter a folder name." },
        RefusedCase { "takenIgnoringCase", "work", "Standard", "", true,
            "Folder 'work' already exists, please choose a different name. " },
        RefusedCase { "reserved", "all recordings", "Smart Keyword", "news", true,
            "Folder 'all recordings' is reserved by Murmur, please choose a different name." },
        RefusedCase { "noPosition", "Near", "Smart Location", "", false,
            "Your current location can not be determined at this time. 'Smart Location' does not work "
            "without this. Please try again in a few moments." },
        RefusedCase { "blankKeywords", "News", "Smart Keyword", "   ", true,
            "You must enter a keyword for a Smart Keyword folder." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewFolderTest, TabGoesThroughTheFieldsTheFolderTypeShowsAndEscapeCancels)
{
    present();
    // Keys are sent to the window rather than to a chosen field, so the test also covers how they
    // find their way to the focused one.
    const auto key = [&](QKeyCombination k) { typeKey(window.get(), k); };
    ui::TextField* name = screen->nameCell()->textField();
    // Fetched once and used across all the type changes below, which relies on the row keeping the
    // same field object.
    ui::TextField* keywords = screen->radiusCell()->textField();
    struct Step {
        const char* type;
        QList<ui::TextField*> focus; // after each Tab, starting from the name field
    };
    // With one field Tab comes back to the name. With keywords shown it goes there first and a
    // second Tab wraps around.
    const Step steps[] = {
        { "Standard", { name } }, { "Smart Keyword", { keywords, name } },
        { "Smart Location", { name } }, // its third row is the radius, not a field
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.type);
        chooseType(step.type);
        // Starts every step from the name field, wherever the previous step left the focus.
        ASSERT_TRUE(name->becomeFirstResponder());
        for (ui::TextField* expected : step.focus) {
            key(Qt::Key_Tab);
            EXPECT_EQ(ui::TextField::firstResponder(), expected);
        }
    }

    key(Qt::Key_Escape); // the field's edit ends
    EXPECT_TRUE(isOpen());
    // No field is being edited any more, so this second Escape cancels the form.
    key(Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(storedFolders().isEmpty());
}

TEST_F(NewFolderTest, CancelStoresNothing)
{
    present();
    // Gives the form a name it could be saved under, so the empty store below shows that
    // cancelling discarded it.
    type(screen->nameCell(), "Work");
    ui::TouchSimulator::tap(screen->navigationController()->navigationBar()->leftButton());
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(storedFolders().isEmpty());
}

} // namespace
