/*
 * Wraps a TextField in a painted bar and passes its editing events on. The bar is the field's
 * delegate, and each callback is repeated to the bar's own delegate with the bar as sender. Typed
 * changes take another path, through the field's textEdited signal. With no delegate set, the
 * questions about beginning and ending an edit are answered yes.
 */
#include "ui/SearchBar.h"

#include "ui/Font.h"
#include "ui/SearchBarDelegate.h"
#include "ui/TextField.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// The magnifier drawn at the left of the field.
QIcon magnifier()
{
    QPixmap pixmap(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before the drawing starts.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    // The ring's lower right edge lies near (9.3, 9.3), so the round cap of a handle starting at
    // (10, 10) overlaps it and leaves no gap.
    p.setPen(QPen(QColor(120, 120, 120), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pixmap);
}

} // namespace

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new TextField(this))
    , m_tint(QColor(110, 132, 162))
{
    resize(320, 44);
    m_field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    m_field->setFont(Font::systemFontOfSize(15));
    m_field->setReturnKeyType(TextField::ReturnKeyType::Search);
    // Qt creates its clear action during this call, so the search for it must come afterwards. The
    // object name is internal to Qt, hence the null check.
    m_field->setClearButtonEnabled(true);
    // The field's icons are buttons to a screen reader: they need names too.
    if (auto* clear = m_field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Clear Text"));
    m_field->addAction(magnifier(), QLineEdit::LeadingPosition)->setText(QStringLiteral("Search"));
    m_field->setDelegate(this);
    m_field->setAccessibleName(QStringLiteral("Search"));
    // QLineEdit emits textEdited for the user's edits but not for setText(), which is what keeps
    // changes made by the program from the delegate.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_delegate)
            m_delegate->textDidChange(this, text);
    });
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString& text)
{
    m_field->setText(text);
}

void SearchBar::setPlaceholder(const QString& placeholder)
{
    m_field->setPlaceholderText(placeholder);
    // Replaces the accessible name set in the constructor, so that a screen reader speaks the same
    // hint that is shown.
    m_field->setAccessibleName(placeholder);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholderText();
}

void SearchBar::setTintColor(const QColor& tint)
{
    m_tint = tint;
    update();
}

void SearchBar::setAutocorrection(bool enabled)
{
    m_field->setAutocorrection(enabled);
}

bool SearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

bool SearchBar::textFieldShouldBeginEditing(TextField*)
{
    return !m_delegate || m_delegate->searchBarShouldBeginEditing(this);
}

void SearchBar::textFieldDidBeginEditing(TextField*)
{
    if (m_delegate)
        m_delegate->searchBarTextDidBeginEditing(this);
}

bool SearchBar::textFieldShouldEndEditing(TextField*)
{
    return !m_delegate || m_delegate->searchBarShouldEndEditing(this);
}

void SearchBar::textFieldDidEndEditing(TextField*)
{
    if (m_delegate)
        m_delegate->searchBarTextDidEndEditing(this);
}

bool SearchBar::textFieldShouldReturn(TextField*)
{
    if (m_delegate)
        m_delegate->searchBarSearchButtonClicked(this);
    // The answer is the same with or without a delegate, which is told of the search but has no
    // say in it.
    return true;
}

void SearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Leaves at least 4 pixels above and below until the field reaches 31. A bar 44 high gets a
    // field of 31 at y 6; one 30 high gets a field of 22 at y 4.
    const int fieldHeight = std::min(31, height() - 8);
    m_field->setGeometry(7, (height() - fieldHeight) / 2, width() - 14, fieldHeight);
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_tint.lighter(140));
    g.setColorAt(1, m_tint.darker(105));
    p.fillRect(rect(), g);
    p.setPen(m_tint.darker(150));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace ui
