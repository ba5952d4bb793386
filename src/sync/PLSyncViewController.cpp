/*
 * Builds the sync screen and serves its table: a panel with the browser address and its QR code
 * stands above a list of the saved computers, closed by one row for adding another. loadView()
 * creates the widgets and then fills the list through reloadComputers(), which copies the saved
 * computers into m_associatedComputersData; the table's callbacks work from that copy. Deleting a
 * row changes the copy, saves it and then updates the table. The browser port has to be set before
 * loadView() runs, because the address is worked out there.
 */
#include "sync/PLSyncViewController.h"

#include "platform/BuildSettings.h"
#include "sync/KTWSyncAddLibraryController.h"
#include "sync/SyncBrowserAddress.h"
#include "sync/SyncLibraries.h"
#include "ui/ActivityIndicator.h"
#include "ui/Autoresizing.h"
#include "ui/BarButtonItem.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/QrCodeImage.h"
#include "ui/ScreenBackground.h"
#include "ui/TableView.h"
#include "ui/Theme.h"

#include <QPainter>

namespace {

// Both kinds of row share this identifier, so a reused cell may have served the other kind and
// cellForRowAtIndexPath() has to set everything that differs.
const QString kCellIdentifier = QStringLiteral("AssociatedComputerCell");

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
constexpr int kMargin = 10;
constexpr int kPanelPadding = 10;
// The most room the browser address's code takes; its modules are whole pixels, so it may take less.
constexpr int kCodeSide = 100;

// The dark rounded field that the white texts stand on: white on the light background would not
// be read.
class TextPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(27, 32, 38));
        QColor fill = ui::Theme::kBarTint;
        fill.setAlpha(230);
        painter.setBrush(fill);
        // A one-pixel pen is centred on its path; moving the edges in by half a pixel keeps the
        // outline inside the widget, where it would otherwise be half cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// A picture shown pixel for pixel, so that a camera reads every module of a code.
class CodeView : public QWidget {
public:
    CodeView(const QImage& image, QWidget* parent)
        : QWidget(parent)
        , m_image(image)
    {
        // The widget takes the image's size, so paintEvent() can draw from the corner without
        // scaling, which would blur the edges of the modules.
        resize(image.size());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

// Makes the image twice: with one pixel per module to learn its width, then at the largest whole
// scale that fits kCodeSide. A width of 33 gives 100 / 33 = 3, so 99 pixels; a quotient of 0 is
// raised to 1. A null image returns early, before its width of 0 could become the divisor.
QImage codeImage(const QString& address)
{
    const QImage unit = ui::QrCodeImage::fromText(address, 1);
    if (unit.isNull())
        return unit;
    return ui::QrCodeImage::fromText(address, std::max(1, kCodeSide / unit.width()));
}

ui::Label* whiteLabel(const QFont& font, QWidget* parent)
{
    auto* label = new ui::Label(parent);
    label->setFont(font);
    label->setTextColor(Qt::white);
    label->setShadowColor(QColor(0, 0, 0, 160));
    label->setShadowOffset(QPoint(0, -1));
    label->setTextAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    return label;
}

} // namespace

PLSyncViewController::PLSyncViewController(QObject* parent)
    : ui::ViewController(parent)
    , m_editButton(new ui::BarButtonItem(
          ui::BarButtonItem::SystemItem::Edit, [this] { edit(); }, this))
    , m_doneButton(new ui::BarButtonItem(
          ui::BarButtonItem::SystemItem::Done, [this] { done(); }, this))
{
    setTitle(QStringLiteral("Sync Recordings"));
    navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(
        QStringLiteral("Cancel"), ui::BarButtonItem::Style::Plain, [this] { cancel(); }, this));
    navigationItem()->setRightBarButtonItem(m_editButton);
    navigationItem()->setBackBarButtonItem(
        new ui::BarButtonItem(QStringLiteral("Sync"), ui::BarButtonItem::Style::Bordered, {}, this));
}

void PLSyncViewController::loadView()
{
    QWidget* view = ui::ScreenBackground::makeView(QStringLiteral("library_background.png"));
    auto* panel = new TextPanel(view);
    const int textWidth = kViewWidth - 2 * (kMargin + kPanelPadding);
    m_explanationLabel = whiteLabel(ui::Font::systemFontOfSize(14), panel);
    m_explanationLabel->setText(
        QStringLiteral("You can sync recordings using either our desktop application (downloadable from our "
                       "website ")
        + BuildSettings::website()
        + QStringLiteral(") or by opening a web browser and typing the following in the address bar:"));
    // The height of 0 is provisional: the width has to be set first, because the wrapping, and so
    // the fitted height, depends on it.
    m_explanationLabel->setGeometry(kPanelPadding, kPanelPadding, textWidth, 0);
    m_explanationLabel->sizeToFitHeight();

    const QString address = SyncBrowserAddress::choose(SyncBrowserAddress::systemInterfaces());
    const bool available = SyncBrowserAddress::isAvailable(address, m_browserPort);
    const QString addressText = SyncBrowserAddress::text(address, m_browserPort);
    // QRect's bottom() is the last row inside, hence the + 1: a label at 10 with a height of 60
    // has its bottom at 69, so the address row starts at 69 + 1 + 10 = 80.
    const int rowTop = m_explanationLabel->geometry().bottom() + 1 + kPanelPadding;
    const QImage code = available ? codeImage(addressText) : QImage();
    int labelWidth = textWidth;
    int rowHeight = 0;
    if (!code.isNull()) {
        m_addressCode = new CodeView(code, panel);
        // The label gives up the code's width and one padding: a code of 99 takes 109 from it, and
        // the code's right edge then meets that of the explanation above.
        labelWidth -= code.width() + kPanelPadding;
        m_addressCode->move(kPanelPadding + labelWidth + kPanelPadding, rowTop);
        rowHeight = code.height();
    }
    m_addressLabel = whiteLabel(ui::Font::boldSystemFontOfSize(available ? 15 : 14), panel);
    m_addressLabel->setText(addressText);
    m_addressLabel->setGeometry(kPanelPadding, rowTop, labelWidth, 0);
    m_addressLabel->sizeToFitHeight();
    // The taller of the two sets the row's height and the label is centred in it: beside a code of
    // 99, a label 39 high moves down by (99 - 39) / 2 = 30.
    rowHeight = std::max(rowHeight, m_addressLabel->height());
    m_addressLabel->move(kPanelPadding, rowTop + (rowHeight - m_addressLabel->height()) / 2);

    const int panelHeight = rowTop + rowHeight + kPanelPadding;
    // The panel gets its size last, when the fitted texts have given its height; its children are
    // placed relative to it and stay where they are.
    panel->setGeometry(kMargin, kMargin, kViewWidth - 2 * kMargin, panelHeight);
    ui::Autoresizing::setMask(panel, ui::Autoresizing::FlexibleWidth);

    const int tableTop = panel->geometry().bottom() + 1;
    m_associatedComputers = new ui::TableView(ui::TableView::Style::Grouped, view);
    m_associatedComputers->setGeometry(0, tableTop, kViewWidth, kViewHeight - tableTop);
    ui::Autoresizing::setMask(
        m_associatedComputers, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    m_associatedComputers->setBackgroundColor(Qt::transparent);
    m_associatedComputers->setDataSource(this);
    keyCommands().setList(m_associatedComputers);
    m_associatedComputers->setDelegate(this);
    setView(view);
    reloadComputers();
}

void PLSyncViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
}

void PLSyncViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // A computer paired meanwhile is in the defaults, not yet here.
    reloadComputers();
}

void PLSyncViewController::reloadComputers()
{
    m_associatedComputersData = SyncLibraries::load();
    // No table exists before loadView(), which calls this method itself at its end.
    if (m_associatedComputers)
        m_associatedComputers->reloadData();
}

ui::TableView* PLSyncViewController::associatedComputers()
{
    view();
    return m_associatedComputers;
}

void PLSyncViewController::setSyncingUUID(const QString& uuid)
{
    m_syncingUUID = uuid;
    if (m_associatedComputers)
        m_associatedComputers->reloadData();
}

void PLSyncViewController::cancel()
{
    dismissModalViewController(true);
}

void PLSyncViewController::edit()
{
    if (m_associatedComputersData.isEmpty())
        return;
    associatedComputers()->setEditing(true, true);
    navigationItem()->setRightBarButtonItem(m_doneButton, true);
}

void PLSyncViewController::done()
{
    // Unlike edit(), this has no check for an empty list: the last computer may have been deleted
    // meanwhile, and edit mode still has to end.
    associatedComputers()->setEditing(false, true);
    navigationItem()->setRightBarButtonItem(m_editButton, true);
}

int PLSyncViewController::numberOfRowsInSection(ui::TableView*, int)
{
    // The extra row is the one for adding: with 2 computers, rows 0 and 1 are theirs and row 2 is
    // that one.
    return int(m_associatedComputersData.size()) + 1;
}

ui::TableViewCell* PLSyncViewController::cellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    ui::TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
    // A reused cell may still carry the spinner of another row.
    cell->setAccessoryView(nullptr);
    if (!isComputerRow(indexPath)) {
        cell->textLabel()->setText(QStringLiteral("Add Computer..."));
        return cell;
    }
    const QVariantMap computer = m_associatedComputersData.at(indexPath.row).toMap();
    cell->textLabel()->setText(computer.value(QStringLiteral("libraryName")).toString());
    // A computer saved without a UUID gives a null text here, which would equal a null
    // m_syncingUUID; the first test keeps the spinner off it when nothing is syncing.
    if (!m_syncingUUID.isNull() && computer.value(QStringLiteral("UUID")).toString() == m_syncingUUID) {
        auto* spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
        cell->setAccessoryView(spinner);
        spinner->startAnimating();
    }
    return cell;
}

void PLSyncViewController::commitEditingStyle(
    ui::TableView* tableView, ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath)
{
    if (style != ui::TableViewCell::EditingStyle::Delete || !isComputerRow(indexPath))
        return;
    // The list shrinks before the table drops the row, so that a row count asked for during the
    // deletion is the new one: 3 computers give 4 rows before and 3 after.
    m_associatedComputersData.removeAt(indexPath.row);
    SyncLibraries::store(m_associatedComputersData);
    tableView->deleteRowsAtIndexPaths({ indexPath }, ui::TableView::RowAnimation::Fade);
}

void PLSyncViewController::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (isComputerRow(indexPath))
        return;
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(new KTWSyncAddLibraryController, true);
}

ui::TableViewCell::EditingStyle PLSyncViewController::editingStyleForRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& indexPath)
{
    // Agrees with canEditRowAtIndexPath() and with the test in commitEditingStyle(): the adding
    // row cannot be deleted.
    return isComputerRow(indexPath) ? ui::TableViewCell::EditingStyle::Delete
                                    : ui::TableViewCell::EditingStyle::None;
}
