// One rule for every view that calls back: a delegate or data source that has been destroyed is
// never called, whichever of the two goes first.
#include "ui/ActionSheet.h"
#include "ui/ActionSheetDelegate.h"
#include "ui/AlertView.h"
#include "ui/AlertViewDelegate.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDataSource.h"
#include "ui/SearchBar.h"
#include "ui/SearchBarDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/TextFieldDelegate.h"
#include "ui/TouchSimulator.h"

#include "UiTest.h"

#include <QTest>

using namespace ui;

namespace {

// Every kind of callback at once; each call is noted in a log that outlives it.
class Listener : public TableViewDataSource,
                 public TableViewDelegate,
                 public PickerViewDataSource,
                 public PickerViewDelegate,
                 public TextFieldDelegate,
                 public AlertViewDelegate,
                 public ActionSheetDelegate,
                 public SearchBarDelegate {
public:
    explicit Listener(QStringList& log)
        : m_log(log)
    {
    }

    int numberOfRowsInSection(TableView*, int) override { return note("rows", 3); }
    TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath&) override
    {
        note("cell");
        return new TableViewCell;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath&) override { note("select"); }
    int numberOfComponentsInPickerView(PickerView*) override { return note("components", 1); }
    int numberOfRowsInComponent(PickerView*, int) override { return note("picker rows", 3); }
    QString titleForRow(PickerView*, int, int) override
    {
        note("title");
        return "row";
    }
    void textFieldDidBeginEditing(TextField*) override { note("field begins"); }
    void clickedButtonAtIndex(AlertView*, int) override { note("alert"); }
    void clickedButtonAtIndex(ActionSheet*, int) override { note("sheet"); }
    void textDidChange(SearchBar*, const QString&) override { note("search"); }

private:
    // Logs the call and hands back the answer, so a callback that must return a number fits in one
    // expression; the void ones just drop the default 0.
    int note(const QString& what, int answer = 0)
    {
        m_log.append(what);
        return answer;
    }
    // Held by reference: the test declares its log before the listener, so the log can still be
    // read once the listener is gone.
    QStringList& m_log;
};

class DelegateLifetime : public UiTest { };

} // namespace

TEST_F(DelegateLifetime, ADestroyedDelegateIsNeverCalled)
{
    QStringList log;
    auto listener = std::make_unique<Listener>(log);

    auto* table = new TableView(TableView::Style::Plain, window.get());
    table->setGeometry(0, 20, 320, 440);
    table->show();
    table->setDataSource(listener.get());
    table->setDelegate(listener.get());
    auto* picker = new PickerView(window.get());
    picker->setDataSource(listener.get());
    picker->setDelegate(listener.get());
    auto* field = new TextField(window.get());
    field->setDelegate(listener.get());
    auto* search = new SearchBar(window.get());
    search->setDelegate(listener.get());
    auto* alert = new AlertView("Title", "Message", listener.get(), "OK");
    alert->show();
    auto* sheet = new ActionSheet("Title", listener.get(), "Cancel", QString());
    sheet->showInView(window.get());
    // Shows that the table and the picker really did ask while the listener lived; without this,
    // an empty log at the end could just mean that nothing was ever connected.
    ASSERT_TRUE(log.contains("rows"));
    ASSERT_TRUE(log.contains("components"));

    // Destroyed while the views still stand, and the test tells none of them. The log is cleared
    // only afterwards, so whatever it holds at the end was noted after the destruction.
    listener.reset();
    log.clear();

    // Each view still works; it just has nobody to ask or tell.
    table->reloadData();
    // The listener used to answer 3, so 0 means that a table without a data source has no rows,
    // rather than going on with the count it got earlier. The picker's components drop from 1 to 0
    // in the same way.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    TouchSimulator::tap(table);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfComponents(), 0);
    EXPECT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(search->becomeFirstResponder());
    // Typed into the bar's inner text field, because a change of its text is what textDidChange
    // would report.
    QTest::keyClicks(search->textField(), "a");
    alert->tapButtonAtIndex(0);
    sheet->tapButtonAtIndex(0);
    // The getters give null after the destruction, not the old address, so a caller can test the
    // result before using it.
    EXPECT_EQ(table->delegate(), nullptr);
    EXPECT_EQ(field->delegate(), nullptr);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}
