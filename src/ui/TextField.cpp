#include "ui/TextField.h"

#include "ui/Font.h"
#include "ui/TextFieldDelegate.h"

#include "platform/NotificationCenter.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ui {

namespace {

QPointer<TextField> g_firstResponder;

} // namespace

TextField::TextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFont(Font::systemFontOfSize(17));
    setFrame(false);
    // Not in the tab chain, so that nothing passes the focus to a field but a click.
    setFocusPolicy(Qt::ClickFocus);
    updateStyle();
    resize(200, 31);
    connect(this, &QLineEdit::textEdited, this,
        [this] { NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_delegate)
            m_delegate->textFieldShouldReturn(this);
    });
}

TextField::~TextField()
{
    // Going away ends an edit silently: the delegate may be part of what is being destroyed.
    if (g_firstResponder == this) {
        g_firstResponder = nullptr;
        QGuiApplication::inputMethod()->hide();
    }
}

void TextField::setText(const QString& text)
{
    QLineEdit::setText(text);
    if (!isFirstResponder())
        setCursorPosition(0);
}

QString TextField::shownText() const
{
    if (isFirstResponder() || text().isEmpty())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, lineRect().width());
}

QRect TextField::lineRect() const
{
    // The margins QLineEdit keeps around its line: two points across, one down.
    constexpr int kHorizontalMargin = 2;
    constexpr int kVerticalMargin = 1;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r
        = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const int h = fontMetrics().height();
    int top = r.y() + (r.height() - h + 1) / 2;
    if (alignment() & Qt::AlignTop)
        top = r.y() + kVerticalMargin;
    else if (alignment() & Qt::AlignBottom)
        top = r.y() + r.height() - h - kVerticalMargin;
    return QRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, h);
}

void TextField::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The line edit would cut the text at its edge, mid-letter.
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(lineRect(), (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop, shown);
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_border = style;
    updateStyle();
}

void TextField::setTextColor(const QColor& color)
{
    // A style sheet set again costs a restyle; table rows set their colour at every reuse.
    if (color == m_textColor)
        return;
    m_textColor = color;
    updateStyle();
}

void TextField::setBackgroundColor(const QColor& color)
{
    m_background = color;
    updateStyle();
}

void TextField::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateStyle();
}

void TextField::setAutocorrection(bool enabled)
{
    Qt::InputMethodHints hints = inputMethodHints();
    hints.setFlag(Qt::ImhNoPredictiveText, !enabled);
    setInputMethodHints(hints);
}

void TextField::updateStyle()
{
    const QString color = m_textColor.name(QColor::HexArgb);
    QString background = m_highlighted ? QStringLiteral("transparent") : m_background.name(QColor::HexArgb);
    QString border = QStringLiteral("none");
    QString radius = QStringLiteral("0");
    QString padding = QStringLiteral("0px");
    switch (m_border) {
    case BorderStyle::None:
        break;
    case BorderStyle::Line:
        border = QStringLiteral("1px solid #000000");
        padding = QStringLiteral("0px 3px");
        break;
    case BorderStyle::Bezel:
        border = QStringLiteral("2px inset #7a7a7a");
        padding = QStringLiteral("0px 3px");
        break;
    case BorderStyle::RoundedRect:
        border = QStringLiteral("1px solid #8a8a8a");
        radius = QStringLiteral("7px");
        padding = QStringLiteral("0px 6px");
        if (m_background.alpha() == 0 && !m_highlighted)
            background = QStringLiteral("#ffffff");
        break;
    }
    setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: %3; border-radius: %4; "
                                 "padding: %5; selection-background-color: #a8c8f0; selection-color: %1; } "
                                 "QLineEdit:disabled { color: %1; }")
                      .arg(color, background, border, radius, padding));
}

TextField* TextField::firstResponder()
{
    return g_firstResponder.data();
}

bool TextField::isFirstResponder() const
{
    return g_firstResponder == this;
}

bool TextField::endEditing()
{
    return !g_firstResponder || g_firstResponder->resignFirstResponder();
}

bool TextField::becomeFirstResponder()
{
    if (g_firstResponder == this)
        return true;
    if (!isEnabled())
        return false;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this))
        return false;
    if (g_firstResponder && !g_firstResponder->resignFirstResponder())
        return false;
    g_firstResponder = this;
    m_movingFocus = true;
    setFocus(Qt::OtherFocusReason);
    m_movingFocus = false;
    QGuiApplication::inputMethod()->show();
    QPointer<TextField> self(this);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(this);
    if (self)
        NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (g_firstResponder != this)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(this))
        return false;
    g_firstResponder = nullptr;
    setCursorPosition(0);
    if (hasFocus()) {
        m_movingFocus = true;
        clearFocus();
        m_movingFocus = false;
    }
    QGuiApplication::inputMethod()->hide();
    QPointer<TextField> self(this);
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(this);
    if (self)
        NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, this);
    return true;
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_movingFocus || g_firstResponder == this)
        return;
    // Only a click begins an edit here. Qt also hands the focus on when the focused widget is
    // disabled or hidden (Done, a deleted row): taken as a request, that would begin one edit after
    // another down the rows.
    if (event->reason() != Qt::MouseFocusReason || !becomeFirstResponder()) {
        m_movingFocus = true;
        clearFocus();
        m_movingFocus = false;
    }
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_movingFocus || g_firstResponder != this)
        return;
    // Another window or a popup taking the focus, or the field being disabled or hidden, does not
    // end the edit: only a resign or another field beginning does, as on the phone.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isEnabled()
        || !isVisible())
        return;
    if (!resignFirstResponder()) {
        m_movingFocus = true;
        setFocus(Qt::OtherFocusReason);
        m_movingFocus = false;
    }
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // A key typed into the field is the field's even where it has no use for it: the views around
    // would take it as theirs (the list under a name field would scroll on Up, a screen whose
    // field ends its edit on Enter would save on the same Enter).
    event->accept();
}

void TextField::mousePressEvent(QMouseEvent* event)
{
    // A tap starts editing even while the window does not have the keyboard focus.
    if (isEnabled() && g_firstResponder != this && !becomeFirstResponder()) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

QVariant TextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnterKeyType) {
        switch (m_returnKey) {
        case ReturnKeyType::Default:
            return Qt::EnterKeyDefault;
        case ReturnKeyType::Go:
            return Qt::EnterKeyGo;
        case ReturnKeyType::Next:
            return Qt::EnterKeyNext;
        case ReturnKeyType::Search:
            return Qt::EnterKeySearch;
        case ReturnKeyType::Send:
            return Qt::EnterKeySend;
        case ReturnKeyType::Done:
            return Qt::EnterKeyDone;
        }
    }
    return QLineEdit::inputMethodQuery(query);
}

} // namespace ui
