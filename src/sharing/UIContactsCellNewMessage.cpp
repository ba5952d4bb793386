/*
 * Shows one contact as two stacked labels with an optional line beneath. The constructor and the
 * chooser's reuse of a row both fill the labels through setPerson(), so a recycled row keeps
 * nothing of its former contact. Layout only positions the labels, and painting adds only the
 * separator.
 */
#include "sharing/UIContactsCellNewMessage.h"

#include "ui/Font.h"
#include "ui/Label.h"

#include <QPainter>

using namespace ui;

namespace {

constexpr int kLeft = 10;
constexpr int kWidth = 300;
constexpr int kLineHeight = 22;

Label* contactLabel(const QFont& font, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(font);
    label->setTextColor(Qt::black);
    // Same as the normal colour, so highlighting a row does not change its text.
    label->setHighlightedTextColor(Qt::black);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

} // namespace

UIContactsCellNewMessage::UIContactsCellNewMessage(
    const ContactEntry& person, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_nameLabel(contactLabel(Font::boldSystemFontOfSize(14), contentView()))
    , m_emailLabel(contactLabel(Font::systemFontOfSize(14), contentView()))
{
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
    setPerson(person);
    layoutSubviews();
}

void UIContactsCellNewMessage::setPerson(const ContactEntry& person)
{
    m_person = person;
    m_nameLabel->setText(person.name);
    m_emailLabel->setText(person.email);
}

void UIContactsCellNewMessage::setSeparatorColor(const QColor& color)
{
    m_separator = color;
    update();
}

void UIContactsCellNewMessage::layoutSubviews(bool animated)
{
    TableViewCell::layoutSubviews(animated);
    // The labels sit inside the content view, so its own offset is taken off: with the view at x =
    // 4, left is 6 and the text still starts 10 from the cell's edge.
    const int left = kLeft - contentView()->x();
    m_nameLabel->setGeometry(left, 0, kWidth, kLineHeight);
    m_emailLabel->setGeometry(left, kLineHeight, kWidth, kLineHeight);
}

void UIContactsCellNewMessage::paintEvent(QPaintEvent*)
{
    // The chooser's own translucent background shows through the row.
    if (!m_separator.isValid())
        return;
    QPainter p(this);
    p.setPen(m_separator);
    // The last pixel line inside the widget: y = 48 for a row 49 high.
    p.drawLine(0, height() - 1, width(), height() - 1);
}
