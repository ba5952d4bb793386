/*
 * Collects a name, a type and, for the smart types, a radius or keyword list, then asks the shared
 * folder list to create the folder. The form is three fixed cells, the third serving both smart
 * types, and two pickers that slide into view for the type and the radius. The chosen type steers
 * the form, retitling the third cell and adding or removing its section. Radius and keywords are
 * stored apart from that cell, so switching types loses neither. Saving first ends any typing and
 * closes the screen only if the folder was created.
 */
#include "library/PLNewFolderViewController.h"

#include "library/KTWTextTableCell.h"
#include "library/PLFolderPicker.h"
#include "library/PLLibraryContext.h"
#include "library/RadiusChoice.h"
#include "platform/LocaleUnits.h"
#include "storage/PLFolderList.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Autoresizing.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Theme.h"

namespace {

// The order is that of the type picker's rows; its row count, titles and selection all index this
// list.
const QStringList kTypes { kFolderTypeStandard, kFolderTypeSmartLocation, kFolderTypeSmartKeyword };
const QString kRadiusTitle = QStringLiteral("Radius");
const QString kKeywordTitle = QStringLiteral("Keyword List");

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
// A picker is shown or hidden by its top edge alone, and isPickerShown() looks for exactly this
// value.
constexpr int kPickerShownTop = 200;
constexpr int kPickerHiddenTop = 480;
constexpr double kPickerSeconds = 0.25;

} // namespace

// The radius text starts with a default in the locale's units, so a location folder can be saved
// without opening the radius picker.
PLNewFolderViewController::PLNewFolderViewController(PLLibraryContext& context, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_type(kFolderTypeStandard)
    , m_radStr(RadiusChoice::initialText(LocaleUnits::usesMetricSystem()))
{
    setTitle(QStringLiteral("New Folder"));
    navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(
        QStringLiteral("Cancel"), ui::BarButtonItem::Style::Plain, [this] { cancel(); }, this));
    navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(
        QStringLiteral("Save"), ui::BarButtonItem::Style::Plain, [this] { save(); }, this));
}

void PLNewFolderViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(kViewWidth, kViewHeight);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(211, 211, 211));
    view->setPalette(palette);

    auto* background = new ui::ImageView(QStringLiteral("library_background.png"), view);
    background->setGeometry(view->rect());
    ui::Autoresizing::setMask(background, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);

    m_settingsTable = new ui::TableView(ui::TableView::Style::Grouped, view);
    m_settingsTable->setGeometry(view->rect());
    ui::Autoresizing::setMask(
        m_settingsTable, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    m_settingsTable->setBackgroundColor(Qt::transparent);
    m_settingsTable->setRowHeight(50);
    // The table stays in editing mode for good, and taps on its rows open the pickers, so
    // selection has to work while editing.
    m_settingsTable->setAllowsSelectionDuringEditing(true);

    const QRect cellFrame(0, 0, kViewWidth, 50);
    // The cells are made once and handed out by cellForRowAtIndexPath() instead of being dequeued,
    // so what was typed survives a reload.
    m_nameCell = new KTWTextTableCell(cellFrame, this, view);
    m_nameCell->setTitle(QStringLiteral("Folder Name"));
    m_folderTypeCell = new KTWTextTableCell(cellFrame, this, view);
    m_folderTypeCell->setTitle(QStringLiteral("Folder Type"));
    m_folderTypeCell->setValue(m_type);
    // The type is chosen in the picker, never typed; a tap on it reaches its row.
    m_folderTypeCell->textField()->setEnabled(false);
    m_radiusCell = new KTWTextTableCell(cellFrame, this, view);
    // Until the table shows them, the cells wait out of sight.
    for (KTWTextTableCell* cell : { m_nameCell, m_folderTypeCell, m_radiusCell })
        cell->hide();

    const QRect hidden(0, kPickerHiddenTop, kViewWidth, ui::PickerView::kDefaultHeight);
    m_folderPicker = new PLFolderPicker(hidden, false, nullptr, view);
    m_radiusPicker = new PLFolderPicker(hidden, false, nullptr, view);
    m_folderPicker->pickerView()->setAccessibleName(QStringLiteral("Folder Type"));
    m_radiusPicker->pickerView()->setAccessibleName(kRadiusTitle);
    // Both pickers must exist before either gets its data source, because the callbacks tell them
    // apart by comparing with m_folderPicker.
    for (PLFolderPicker* picker : { m_folderPicker.data(), m_radiusPicker.data() }) {
        picker->pickerView()->setDataSource(this);
        picker->pickerView()->setDelegate(this);
        picker->reloadMyView();
    }

    // Connected only now that the three cells it asks for exist.
    m_settingsTable->setDataSource(this);
    m_settingsTable->setDelegate(this);
    m_settingsTable->setEditing(true, false);
    // The keyword field takes no keys while the folder is a location one (it is disabled then).
    keyCommands().setTabOrder({ m_nameCell->textField(), thirdField() });
    setView(view);
}

void PLNewFolderViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
}

bool PLNewFolderViewController::isSmart() const
{
    return PLFolderList::isSmartType(m_type);
}

ui::TextField* PLNewFolderViewController::thirdField() const
{
    return m_radiusCell->textField();
}

bool PLNewFolderViewController::isPickerShown(const PLFolderPicker* picker) const
{
    return picker && picker->geometry().top() == kPickerShownTop;
}

int PLNewFolderViewController::numberOfSectionsInTableView(ui::TableView*)
{
    // The second section holds the radius or keyword cell. This count has to agree with the
    // section inserted or deleted in chooseType().
    return isSmart() ? 2 : 1;
}

int PLNewFolderViewController::numberOfRowsInSection(ui::TableView*, int section)
{
    return section == 0 ? 2 : 1;
}

ui::TableViewCell* PLNewFolderViewController::cellForRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& indexPath)
{
    // One cell serves both smart types; chooseType() gives it the matching title, value and
    // enabled state.
    if (indexPath.section == 1)
        return m_radiusCell;
    return indexPath.row == 0 ? m_nameCell : m_folderTypeCell;
}

ui::TableViewCell::EditingStyle PLNewFolderViewController::editingStyleForRowAtIndexPath(
    ui::TableView*, const ui::IndexPath&)
{
    // Editing mode is on throughout, and this keeps delete controls off the rows.
    return ui::TableViewCell::EditingStyle::None;
}

void PLNewFolderViewController::didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath)
{
    // The row only opens a picker or a field; left lit, its value would be dark on blue.
    m_settingsTable->deselectRowAtIndexPath(indexPath, true);
    endEditing();
    // At most one picker is left open: the type row opens the type picker, the third row opens the
    // radius picker for a location folder, and the name and keyword rows close both.
    if (indexPath.section == 0 && indexPath.row == 0) {
        showPicker(m_folderPicker, false);
        showPicker(m_radiusPicker, false);
    } else if (indexPath.section == 0) {
        showPicker(m_radiusPicker, false);
        showPicker(m_folderPicker, true);
    } else if (m_type == kFolderTypeSmartLocation) {
        showPicker(m_folderPicker, false);
        showPicker(m_radiusPicker, true);
    } else {
        showPicker(m_folderPicker, false);
        showPicker(m_radiusPicker, false);
    }
}

void PLNewFolderViewController::showPicker(PLFolderPicker* picker, bool shown)
{
    endEditing();
    // The wheels are set from the stored text before the picker slides in, so it opens on the
    // radius the cell shows.
    if (shown && picker == m_radiusPicker) {
        const auto [large, small] = RadiusChoice::rowsForText(m_radStr, LocaleUnits::usesMetricSystem());
        picker->pickerView()->selectRow(large, 0, false);
        picker->pickerView()->selectRow(small, 1, false);
    }
    slidePicker(picker, shown);
}

void PLNewFolderViewController::slidePicker(PLFolderPicker* picker, bool shown)
{
    QRect frame = picker->geometry();
    frame.moveTop(shown ? kPickerShownTop : kPickerHiddenTop);
    // Raised before it moves, so it slides in front of the table and the other picker.
    if (shown)
        picker->raise();
    ui::Animation::setFrame(picker, frame, kPickerSeconds);
}

// Giving up the keyboard leads to textFieldDidEndEditing(), which is how typed keywords reach
// m_tagStr.
void PLNewFolderViewController::endEditing()
{
    for (ui::TextField* field : { m_nameCell->textField(), thirdField() }) {
        if (field->isFirstResponder())
            field->resignFirstResponder();
    }
}

// Uses slidePicker() and not showPicker(), which would end the editing that has just begun.
void PLNewFolderViewController::textFieldDidBeginEditing(ui::TextField*)
{
    // A field tapped straight away is typed into; a picker left open would cover the screen.
    slidePicker(m_folderPicker, false);
    slidePicker(m_radiusPicker, false);
}

void PLNewFolderViewController::textFieldDidEndEditing(ui::TextField* textField)
{
    // The third field also displays the radius, so its text is taken as keywords only while the
    // type is the keyword one.
    if (textField == thirdField() && m_type == kFolderTypeSmartKeyword)
        m_tagStr = textField->text();
}

bool PLNewFolderViewController::textFieldShouldReturn(ui::TextField* textField)
{
    textField->resignFirstResponder();
    return true;
}

// The type needs one wheel; the radius is split over two, which are combined into one text.
int PLNewFolderViewController::numberOfComponentsInPickerView(ui::PickerView* pickerView)
{
    return pickerView == m_folderPicker->pickerView() ? 1 : 2;
}

int PLNewFolderViewController::numberOfRowsInComponent(ui::PickerView* pickerView, int component)
{
    if (pickerView == m_folderPicker->pickerView())
        return static_cast<int>(kTypes.size());
    return RadiusChoice::numberOfRowsInComponent(component, LocaleUnits::usesMetricSystem());
}

QString PLNewFolderViewController::titleForRow(ui::PickerView* pickerView, int row, int component)
{
    if (pickerView == m_folderPicker->pickerView())
        return kTypes.value(row);
    return RadiusChoice::titleForRow(row, component, LocaleUnits::usesMetricSystem());
}

double PLNewFolderViewController::widthForComponent(ui::PickerView* pickerView, int)
{
    return pickerView == m_folderPicker->pickerView() ? 200 : 80;
}

void PLNewFolderViewController::didSelectRow(ui::PickerView* pickerView, int row, int)
{
    if (pickerView == m_folderPicker->pickerView()) {
        chooseType(kTypes.value(row));
        return;
    }
    // Whichever wheel moved, the text is rebuilt from both, since each holds only part of the
    // radius.
    ui::PickerView* radius = m_radiusPicker->pickerView();
    m_radStr = RadiusChoice::text(radius->selectedRowInComponent(0), radius->selectedRowInComponent(1),
        LocaleUnits::usesMetricSystem());
    m_radiusCell->setValue(m_radStr);
}

void PLNewFolderViewController::chooseType(const QString& type)
{
    // An empty type comes from a row outside kTypes. Choosing the current type again changes
    // nothing, so no section is inserted twice.
    if (type.isEmpty() || type == m_type)
        return;
    // Read before m_type changes, because isSmart() looks at m_type.
    const bool wasSmart = isSmart();
    // Saves the keywords before the shared cell is given a radius; they are put back when the
    // keyword type is chosen again.
    if (m_type == kFolderTypeSmartKeyword)
        m_tagStr = m_radiusCell->value();
    m_type = type;
    m_folderTypeCell->setValue(m_type);
    if (m_type == kFolderTypeSmartLocation) {
        m_radiusCell->setTitle(kRadiusTitle);
        m_radiusCell->setValue(m_radStr);
        thirdField()->setPlaceholderText(QString());
        // A radius comes only from the picker, so typing is turned off.
        thirdField()->setEnabled(false);
    } else if (m_type == kFolderTypeSmartKeyword) {
        m_radiusCell->setTitle(kKeywordTitle);
        m_radiusCell->setValue(m_tagStr);
        thirdField()->setPlaceholderText(QStringLiteral("Space-seperated list"));
        thirdField()->setEnabled(true);
    }
    // Runs after m_type is set, since the table's section count depends on it. Standard to
    // location goes from one section to two and inserts; location to keyword stays at two, so
    // neither branch runs and the cell just changes its content.
    if (!wasSmart && isSmart())
        m_settingsTable->insertSections({ 1 }, ui::TableView::RowAnimation::Fade);
    else if (wasSmart && !isSmart())
        m_settingsTable->deleteSections({ 1 }, ui::TableView::RowAnimation::Fade);
}

void PLNewFolderViewController::save()
{
    // Makes sure the cells exist, as the lines below read them.
    view();
    // Has to precede create(): keywords still being typed reach m_tagStr only when their field
    // gives up the keyboard.
    endEditing();
    const bool metric = LocaleUnits::usesMetricSystem();
    // Keywords, radius and position are all passed whatever the type is, so create() picks what
    // applies by the type. The radius text is parsed with the same unit system that the pickers
    // use.
    const PLFolderListOutcome outcome = m_context.folderList().create(m_nameCell->value(), m_type, m_tagStr,
        RadiusChoice::counts(m_radStr, metric), m_context.currentLocation());
    // On refusal the list supplies the alert's wording, and the form stays open with its entries
    // for another try.
    if (!outcome.ok) {
        (new ui::AlertView(outcome.alertTitle, outcome.alertMessage, nullptr, outcome.alertButton))->show();
        return;
    }
    dismissModalViewController(true);
}

void PLNewFolderViewController::cancel()
{
    // Nothing reaches the folder list before save(), so there is nothing to undo.
    dismissModalViewController(true);
}
