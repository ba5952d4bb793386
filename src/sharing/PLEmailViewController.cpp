/*
 * Runs the e-mail form for one recording. Text typed into the "To:" row goes to the contact
 * chooser, which reports a picked address back to be merged into that row. Send checks the form,
 * stores the sender, hands the request to the backend model and locks the form; the notification
 * that ends the request either closes the screen or unlocks the form for another try. That
 * notification is observed just between viewWillAppear and viewWillDisappear, and the widgets
 * exist once loadView has run.
 */
#include "sharing/PLEmailViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "sharing/BackendModel.h"
#include "sharing/EmailFormChecks.h"
#include "sharing/KTWEmailTextTableCell.h"
#include "sharing/PLSharingContext.h"
#include "sharing/RecipientsText.h"
#include "sharing/ZKChooseContactTable.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Theme.h"
#include "ui/UserInteraction.h"
#include "ui/Window.h"

namespace {

const QString kFromAddress = QStringLiteral("FromAddress");

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
constexpr int kRowHeight = 44;
constexpr int kSpinnerBox = 70;

} // namespace

PLEmailViewController::PLEmailViewController(
    const PLRecording& recording, PLSharingContext& context, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_backendModel(context.makeBackendModel())
    , m_fileName(Paths::recordingPath(recording.recid().toLongLong()))
    , m_title(recording.title())
    , m_sendButton(new ui::BarButtonItem(
          QStringLiteral("Send"), ui::BarButtonItem::Style::Plain, [this] { send(); }, this))
    , m_cancelButton(new ui::BarButtonItem(
          QStringLiteral("Cancel"), ui::BarButtonItem::Style::Plain, [this] { cancel(); }, this))
{
    setTitle(QStringLiteral("Email"));
    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    navigationItem()->setRightBarButtonItem(m_sendButton);
}

PLEmailViewController::~PLEmailViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The table calls back into this object for its rows and taps, so both links are cut before
    // the object goes. There is no table if the view was never loaded.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

QRect PLEmailViewController::searchFrame()
{
    // Turns the keyboard's top from screen into view coordinates. If the keyboard began at 264,
    // the application frame at 20 and the bar were 44 high, the result would be 200, leaving 200 -
    // 44 = 156 for the list under the "To:" row.
    const int keyboardTop
        = ui::Keyboard::frame().top() - ui::Window::kApplicationFrame.top() - ui::NavigationBar::kHeight;
    return QRect(0, kRowHeight, kViewWidth, keyboardTop - kRowHeight);
}

void PLEmailViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(kViewWidth, kViewHeight);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);

    const QRect cellFrame(0, 0, kViewWidth, kRowHeight);
    // Only this row gets the controller as its delegate, so typing in the other two starts no
    // contact search.
    m_addressCell = new KTWEmailTextTableCell(cellFrame, this, view);
    m_addressCell->setTitle(QStringLiteral("To:"));
    m_fromAddressCell = new KTWEmailTextTableCell(cellFrame, nullptr, view);
    m_fromAddressCell->setTitle(QStringLiteral("From:"));
    m_subjectCell = new KTWEmailTextTableCell(cellFrame, nullptr, view);
    m_subjectCell->setTitle(QStringLiteral("Subject:"));
    // The title is just a first proposal for the subject; send() passes the edited subject and the
    // unchanged title separately.
    m_subjectCell->setValue(m_title);
    // Until the table shows them, the cells wait out of sight.
    for (KTWEmailTextTableCell* cell : { m_addressCell, m_fromAddressCell, m_subjectCell })
        cell->hide();
    keyCommands().setTabOrder(
        { m_addressCell->textField(), m_fromAddressCell->textField(), m_subjectCell->textField() });

    m_table = new ui::TableView(ui::TableView::Style::Plain, view);
    m_table->setGeometry(view->rect());
    m_table->setRowHeight(kRowHeight);
    // The form's own white: a clear table shows nothing of the view under it.
    m_table->setBackgroundColor(Qt::white);
    // The table is put into edit mode below, and a tap must still select a row there, because
    // didSelectRowAtIndexPath moves the focus to its field.
    m_table->setAllowsSelectionDuringEditing(true);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setEditing(true, false);

    // A white spinner needs a dark ground to show on the white form.
    auto* spinnerBox = new ui::Label(view);
    spinnerBox->setBackgroundColor(QColor(0, 0, 0, 150));
    // Under the rows, above the keyboard.
    const int spinnerMiddle = (3 * kRowHeight + searchFrame().bottom()) / 2;
    // The middle is a centre line, so half the box is taken off: a search frame whose bottom is
    // 199 gives (132 + 199) / 2 = 165 and a top of 130.
    spinnerBox->setGeometry(
        (kViewWidth - kSpinnerBox) / 2, spinnerMiddle - kSpinnerBox / 2, kSpinnerBox, kSpinnerBox);
    spinnerBox->hide();
    m_spinnerBox = spinnerBox;
    m_spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::WhiteLarge, spinnerBox);
    // Positions are relative to the box, the spinner's parent, so hiding the box hides the spinner
    // too.
    m_spinner->move((kSpinnerBox - m_spinner->width()) / 2, (kSpinnerBox - m_spinner->height()) / 2);
    m_spinner->stopAnimating();

    // Created after the spinner box, the chooser lies above it by Qt's sibling order, until
    // hideChooseContactTable restacks it on showing.
    m_chooseContactTable = new ZKChooseContactTable(searchFrame(), this, m_context.addressBook(), view);
    m_chooseContactTable->hide();
    setView(view);
}

void PLEmailViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
    // The cells used next are made in loadView, so the view has to be there first.
    view();
    // Runs at each appearance, so the stored sender replaces whatever the row held.
    m_fromAddressCell->setValue(m_context.userDefaults().stringForKey(kFromAddress));
    // Removing first keeps a single registration if the view appears twice without disappearing;
    // two would show every outcome's alert twice.
    NotificationCenter::defaultCenter().removeObserver(this, kSendRecordingNotification);
    NotificationCenter::defaultCenter().addObserver(
        this, kSendRecordingNotification, [this](const Notification& n) { sendRecordingResponse(n); });
}

void PLEmailViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    m_addressCell->textField()->becomeFirstResponder();
}

void PLEmailViewController::viewWillDisappear(bool animated)
{
    NotificationCenter::defaultCenter().removeObserver(this, kSendRecordingNotification);
    ui::ViewController::viewWillDisappear(animated);
}

void PLEmailViewController::send()
{
    const QString recipients = m_addressCell->value();
    const QString sender = m_fromAddressCell->value();
    const QString problem = EmailFormChecks::problem(recipients, sender);
    if (!problem.isNull()) {
        showAlert(problem);
        return;
    }
    UserDefaults& defaults = m_context.userDefaults();
    // Stored before the outcome is known, so the address is kept even when sending fails.
    defaults.setObject(sender, kFromAddress);
    defaults.synchronize();
    // All five arguments are strings, so the compiler does not notice a swapped order. The model
    // posts its outcome from the event loop, never inside this call, so the form is locked before
    // any answer can unlock it.
    m_backendModel->sendEmailTo(recipients, m_subjectCell->value(), sender, m_fileName, m_title);
    enableUserInteraction(false);
}

void PLEmailViewController::cancel()
{
    dismissModalViewController(true);
}

void PLEmailViewController::enableUserInteraction(bool enabled)
{
    ui::UserInteraction::setEnabled(view(), enabled);
    // The bar buttons belong to the navigation item, not to this view, and are switched
    // separately. With Cancel off, the screen cannot be cancelled during a request.
    m_sendButton->setEnabled(enabled);
    m_cancelButton->setEnabled(enabled);
    for (KTWEmailTextTableCell* cell : { m_addressCell, m_fromAddressCell, m_subjectCell })
        cell->textField()->setEnabled(enabled);
    if (enabled) {
        m_spinner->stopAnimating();
        m_spinnerBox->hide();
    } else {
        m_spinnerBox->show();
        // The chooser may be open when Send is pressed; raising puts the box over it.
        m_spinnerBox->raise();
        m_spinner->startAnimating();
    }
}

void PLEmailViewController::sendRecordingResponse(const Notification& notification)
{
    // On success the form stays locked, since the screen is closing and a second send must not
    // start.
    if (EmailFormChecks::isSent(notification)) {
        showAlert(QStringLiteral("Recording sent."));
        dismissModalViewController(true);
        return;
    }
    // Reached both without any reply and with a reply that does not confirm the sending. The rows
    // keep their text for the next try.
    showAlert(QStringLiteral("Failed to send recording. Please try again."));
    enableUserInteraction(true);
}

void PLEmailViewController::showAlert(const QString& message)
{
    (new ui::AlertView(QString(), message, this, QStringLiteral("OK")))->show();
}

void PLEmailViewController::textChangedOnToField(const QString& text)
{
    // Empty when there is nothing to look up; the list is then hidden and no search is asked for.
    const QString typed = RecipientsText::typedAddress(text);
    if (typed.isEmpty())
        hideChooseContactTable(true);
    else
        m_chooseContactTable->refreshContactListWithUsername(typed);
}

void PLEmailViewController::hideChooseContactTable(bool hide)
{
    // The chooser's first search, for "", ends before the chooser is in place.
    if (!m_chooseContactTable)
        return;
    m_chooseContactTable->setHidden(hide);
    // Over the form, but under the spinner that a search ending while sending must not cover.
    if (!hide)
        m_chooseContactTable->stackUnder(m_spinnerBox);
}

void PLEmailViewController::toFieldContactSelectedFromChooseContactTable(const QString& address)
{
    // Reads the field at the moment of the choice, so text typed since the search began is part of
    // the merge.
    m_addressCell->setValue(RecipientsText::withChosenAddress(m_addressCell->value(), address));
}

int PLEmailViewController::numberOfRowsInSection(ui::TableView*, int)
{
    // Must agree with the rows that cellForRowAtIndexPath tells apart.
    return 3;
}

ui::TableViewCell* PLEmailViewController::cellForRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& indexPath)
{
    // The same three cells are handed out each time, not fresh ones, so typed text survives a
    // reload.
    switch (indexPath.row) {
    case 0:
        return m_addressCell;
    case 1:
        return m_fromAddressCell;
    default:
        return m_subjectCell;
    }
}

void PLEmailViewController::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // The row is looked up as a plain table cell; the cast gives access to its text field.
    if (auto* cell = qobject_cast<KTWEmailTextTableCell*>(cellForRowAtIndexPath(tableView, indexPath)))
        cell->textField()->becomeFirstResponder();
}
