/*
 * Lays out and paints an alert on top of ButtonPanel, which supplies the titles, button indices
 * and list of open panels. build() stacks labels and buttons downwards in coordinates relative to
 * the box, then centres the box and shifts everything by its corner. It leaves the result in
 * m_box, which paintEvent() fills and outlines, so the box and its contents agree only after
 * build() has run. Display order affects positions alone: the delegate is given the index a button
 * got when it was added.
 */
#include "ui/AlertView.h"

#include "ui/AlertViewDelegate.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/PanelButton.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr int kWidth = 284;
constexpr int kInset = 12;
constexpr int kButtonHeight = 43;
constexpr int kGap = 8;
} // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
    const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : m_delegate(delegate)
{
    setTitle(title);
    setMessage(message);
    // Null, not merely empty, means no cancel button: an empty but non-null title still adds one.
    if (!cancelButtonTitle.isNull())
        setCancelButtonIndex(addButtonWithTitle(cancelButtonTitle));
    for (const QString& t : otherButtonTitles)
        addButtonWithTitle(t);
}

void AlertView::show()
{
    present(nullptr);
}

QList<AlertView*> AlertView::visible()
{
    QList<AlertView*> result;
    for (ButtonPanel* p : open()) {
        if (auto* a = qobject_cast<AlertView*>(p))
            result.append(a);
    }
    return result;
}

// The first button that is not cancel. With cancel as the sole button, or with no buttons at all,
// the loop finds nothing and the cancel index is returned as it stands.
int AlertView::defaultButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex())
            return i;
    }
    return cancelButtonIndex();
}

void AlertView::clicked(int index)
{
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(this, index);
}

void AlertView::dismissed(int index)
{
    if (m_delegate)
        m_delegate->didDismissWithButtonIndex(this, index);
}

void AlertView::build()
{
    delete m_titleLabel;
    delete m_messageLabel;
    const int textWidth = kWidth - 2 * kInset;
    int y = 0;
    m_titleLabel = new Label(title(), this);
    m_titleLabel->setFont(Font::boldSystemFontOfSize(18));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setShadowColor(QColor(0, 0, 0, 150));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->resize(textWidth, 10);
    // An empty title gets height 0 and, further down, no gap either, so the message moves up to y
    // 16.
    if (!title().isEmpty())
        m_titleLabel->sizeToFitHeight();
    else
        m_titleLabel->resize(textWidth, 0);

    m_messageLabel = new Label(message(), this);
    m_messageLabel->setFont(Font::systemFontOfSize(16));
    m_messageLabel->setTextColor(Qt::white);
    m_messageLabel->setShadowColor(QColor(0, 0, 0, 150));
    m_messageLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->resize(textWidth, 10);
    if (!message().isEmpty())
        m_messageLabel->sizeToFitHeight();
    else
        m_messageLabel->resize(textWidth, 0);

    y = 16;
    const int titleY = y;
    if (!title().isEmpty())
        y += m_titleLabel->height() + 6;
    // With a title 22 high and a message 40 high, the title is at 16, the message at 16 + 22 + 6 =
    // 44 and the buttons start at 44 + 40 + 6 + 10 = 100.
    const int messageY = y;
    if (!message().isEmpty())
        y += m_messageLabel->height() + 6;
    y += 10;

    // Buttons in display order: two side by side, otherwise one per line with cancel last.
    QList<int> order;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex())
            order.append(i);
    }
    const bool sideBySide = numberOfButtons() == 2;
    // An index outside the buttons adds nothing here, so order still holds each button once. Three
    // buttons with cancel at 0 give 1, 2, 0.
    if (cancelButtonIndex() >= 0 && cancelButtonIndex() < numberOfButtons()) {
        if (sideBySide)
            order.prepend(cancelButtonIndex());
        else
            order.append(cancelButtonIndex());
    }
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        // A lone cancel button takes the default look.
        const auto look = i == cancelButtonIndex() && numberOfButtons() > 1 ? PanelButton::Look::AlertCancel
                                                                            : PanelButton::Look::AlertDefault;
        m_buttons.append(new PanelButton(buttonTitleAtIndex(i), look, this));
    }
    // Indexed by button, not by display position, to match m_buttons in the last loop.
    QList<QRect> frames(numberOfButtons());
    if (sideBySide) {
        // (260 - 8) / 2 = 126, so the right button spans 146 to 272, leaving the same inset of 12.
        const int w = (textWidth - kGap) / 2;
        frames[order[0]] = QRect(kInset, y, w, kButtonHeight);
        frames[order[1]] = QRect(kInset + w + kGap, y, w, kButtonHeight);
        y += kButtonHeight + kGap;
    } else {
        for (int i : order) {
            frames[i] = QRect(kInset, y, textWidth, kButtonHeight);
            y += kButtonHeight + kGap;
        }
    }
    // y already includes the gap after the last row, so 16 pixels remain below the buttons.
    const int height = y + 8;
    m_box = QRect((width() - kWidth) / 2, (this->height() - height) / 2, kWidth, height);
    m_titleLabel->move(m_box.left() + kInset, m_box.top() + titleY);
    m_messageLabel->move(m_box.left() + kInset, m_box.top() + messageY);
    // Qt keeps a child hidden if it is created after its parent was shown, hence the explicit
    // calls.
    m_titleLabel->show();
    m_messageLabel->show();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(frames[i].translated(m_box.topLeft()));
}

void AlertView::paintEvent(QPaintEvent* event)
{
    ButtonPanel::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by 1 because the 2-wide outline is centred on the path and would otherwise spill
    // outside m_box.
    path.addRoundedRect(QRectF(m_box).adjusted(1, 1, -1, -1), 10, 10);
    QLinearGradient g(0, m_box.top(), 0, m_box.bottom());
    g.setColorAt(0, QColor(72, 92, 140, 235));
    g.setColorAt(1, QColor(18, 32, 80, 235));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(235, 238, 245), 2));
    p.drawPath(path);
}

} // namespace ui
