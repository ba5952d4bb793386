/*
 * Runs address searches for the text being typed and lists the matches. Both ways of searching end
 * in searchEnded(), which compares the result with the To: cell's current text before it shows,
 * fills or hides the table. The table is its own data source and delegate, serving rows from
 * m_contactsList, and a tapped row goes to the controller as an e-mail address only.
 */
#include "sharing/ZKChooseContactTable.h"

#include "sharing/ContactSearchRunner.h"
#include "sharing/KTWEmailTextTableCell.h"
#include "sharing/RecipientsText.h"
#include "sharing/UIContactsCellNewMessage.h"
#include "sharing/ZKChooseContactTableController.h"

namespace {
const QString kReuseIdentifier = QStringLiteral("MyIdentifier");
} // namespace

ZKChooseContactTable::ZKChooseContactTable(const QRect& frame, ZKChooseContactTableController* controller,
    std::shared_ptr<const AddressBook> addressBook, QWidget* parent)
    : ui::TableView(ui::TableView::Style::Plain, parent)
    , m_controller(controller)
    , m_separatorColor(QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.8f))
    , m_searches(std::make_unique<ContactSearchRunner>(std::move(addressBook),
          [this](const QString& typed, const QList<ContactEntry>& entries) { searchEnded(typed, entries); }))
{
    setGeometry(frame);
    setDelegate(this);
    setDataSource(this);
    setBackgroundColor(QColor(255, 255, 255, 153));
    setSeparatorColor(m_separatorColor);
    // The outcome arrives before the constructor returns, so the controller's To: cell must exist
    // by now, and the controller cannot yet hold a pointer to this table.
    updateContactListFromDb(QString());
    // Room for the cell's two 22-high lines, with 5 left over for the separator.
    setRowHeight(kRowHeight);
}

ZKChooseContactTable::~ZKChooseContactTable()
{
    // The runner's callback captures this table, so the runner goes first, while the table is
    // still whole.
    m_searches.reset();
    // The data source and delegate bases are destroyed before the TableView base, which must not
    // be left pointing at them.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void ZKChooseContactTable::refreshContactListWithUsername(const QString& typed)
{
    m_searches->start(typed);
}

void ZKChooseContactTable::updateContactListFromDb(const QString& typed)
{
    m_searches->search(typed);
}

// With "ann, jo" in the field, a result for "jo" is used; once the field reads "ann, joh", it is
// dropped.
void ZKChooseContactTable::searchEnded(const QString& typed, const QList<ContactEntry>& entries)
{
    // Once the text has changed, whatever changed it decides: a newer search, whose result will
    // come, or the emptied field that hid the chooser. Results end in any order.
    if (!m_controller || RecipientsText::typedAddress(m_controller->addressCell()->value()) != typed)
        return;
    // An empty result only hides the table; the previous rows stay in the list until the next
    // match replaces them.
    m_controller->hideChooseContactTable(entries.isEmpty());
    if (!entries.isEmpty())
        reloadMyTableWithList(entries);
}

void ZKChooseContactTable::reloadMyTableWithList(const QList<ContactEntry>& list)
{
    // The list must be in place before reloadData(), since the rows are served from it.
    setContactsList(list);
    reloadData();
}

int ZKChooseContactTable::numberOfRowsInSection(ui::TableView*, int)
{
    return static_cast<int>(m_contactsList.size());
}

ui::TableViewCell* ZKChooseContactTable::cellForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath)
{
    // value() gives a default entry for a row past the end, where at() would assert.
    const ContactEntry entry = m_contactsList.value(indexPath.row);
    auto* cell = qobject_cast<UIContactsCellNewMessage*>(dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (cell)
        cell->setPerson(entry);
    else
        cell = new UIContactsCellNewMessage(entry, kReuseIdentifier);
    cell->setSeparatorColor(m_separatorColor);
    return cell;
}

void ZKChooseContactTable::didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath)
{
    deselectRowAtIndexPath(indexPath, false);
    // Rechecked because at() requires a row that is still in the list.
    if (m_controller && indexPath.row < m_contactsList.size())
        m_controller->toFieldContactSelectedFromChooseContactTable(m_contactsList.at(indexPath.row).email);
}
