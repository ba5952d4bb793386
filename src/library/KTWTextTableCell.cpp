#include "library/KTWTextTableCell.h"

#include "platform/Log.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Theme.h"

using namespace ui;

namespace {
constexpr int kFieldWidth = 150;
constexpr int kFieldHeight = 31;
} // namespace

KTWTextTableCell::KTWTextTableCell(const QRect& frame, TextFieldDelegate* delegate, QWidget* parent)
    : TableViewCell(Style::Default, QString(), parent)
    , m_textField(new TextField(this))
{
    if (!frame.isEmpty())
        resize(frame.size());
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textField->setTextColor(ui::Theme::kValueTextColor);
    m_textField->setDelegate(delegate ? delegate : this);
    // The title and the value share the row: the standard title size would run into the value.
    textLabel()->setFont(Font::boldSystemFontOfSize(17));
    layoutSubviews();
}

void KTWTextTableCell::layoutSubviews(bool animated)
{
    TableViewCell::layoutSubviews(animated);
    // Placed on the row itself, so it keeps to the row's middle whatever the edit controls take.
    if (m_textField)
        m_textField->setGeometry(width() / 2 - 15, (height() - kFieldHeight) / 2, kFieldWidth, kFieldHeight);
}

void KTWTextTableCell::setTitle(const QString& title)
{
    textLabel()->setText(title);
    m_textField->setAccessibleName(title);
}

void KTWTextTableCell::setValue(const QString& value)
{
    m_textField->setText(value);
}

QString KTWTextTableCell::value() const
{
    return m_textField->text();
}

bool KTWTextTableCell::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void KTWTextTableCell::textFieldDidEndEditing(TextField*)
{
    Log::write("End");
}
