/*
 * Builds a form row from the base cell's label and a text field of its own, and passes typing on.
 * The field's changes arrive through the notification center, not through the delegate, and go to
 * the controller if there is one. The observer holds a bare pointer to the cell, so it is removed
 * in the destructor.
 */
#include "sharing/KTWEmailTextTableCell.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sharing/KTWEmailTextTableCellController.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <algorithm>

using namespace ui;

namespace {
constexpr int kTitleLeft = 10;
constexpr int kTitleWidth = 70;
} // namespace

KTWEmailTextTableCell::KTWEmailTextTableCell(
    const QRect& frame, KTWEmailTextTableCellController* delegate, QWidget* parent)
    : TableViewCell(Style::Default, QString(), parent)
    , m_textField(new TextField(this))
    , m_controller(delegate)
{
    // An empty frame leaves the size the base class gave.
    if (!frame.isEmpty())
        resize(frame.size());
    setSelectionStyle(SelectionStyle::None);
    textLabel()->setTextColor(Qt::gray);
    textLabel()->setFont(Font::systemFontOfSize(17));
    m_textField->setAutocorrection(false);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The cast gives both arms of the choice one type; without a controller the cell answers for
    // its own field.
    m_textField->setDelegate(delegate ? static_cast<TextFieldDelegate*>(delegate) : this);
    NotificationCenter::defaultCenter().addObserver(
        this, kTextFieldTextDidChangeNotification, [this](const Notification& n) { textChanged(n.object); });
    layoutSubviews();
}

KTWEmailTextTableCell::~KTWEmailTextTableCell()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void KTWEmailTextTableCell::layoutSubviews(bool animated)
{
    TableViewCell::layoutSubviews(animated);
    // On the row itself, like the title, so that neither moves with the table's edit mode.
    textLabel()->setGeometry(kTitleLeft - contentView()->x(), 0, kTitleWidth, contentView()->height());
    // The field starts at 10 + 70 = 80 and keeps 10 free at the right: a row 320 wide gives it
    // 230. A row narrower than 90 gives it width 0, not a negative one.
    const int left = kTitleLeft + kTitleWidth;
    m_textField->setGeometry(left, 0, std::max(0, width() - left - kTitleLeft), height());
}

void KTWEmailTextTableCell::setTitle(const QString& title)
{
    textLabel()->setText(title);
    m_textField->setAccessibleName(title);
}

void KTWEmailTextTableCell::setValue(const QString& value)
{
    m_textField->setText(value);
}

QString KTWEmailTextTableCell::value() const
{
    return m_textField->text();
}

void KTWEmailTextTableCell::textChanged(const void* object)
{
    // The observer hears of every text field that posts this notification, so changes in other
    // rows' fields are dropped here.
    if (object == m_textField && m_controller)
        m_controller->textChangedOnToField(m_textField->text());
}

bool KTWEmailTextTableCell::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void KTWEmailTextTableCell::textFieldDidEndEditing(TextField*)
{
    Log::write("End");
}
