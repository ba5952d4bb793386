/*
 * Shows a title between an optional left and right button over a gradient made from the tint.
 * setContent() throws the old buttons away and builds new ones from the items it is given, then
 * layoutContent() places everything. Layout runs again when the bar is resized or an item in use
 * reports a change. The back button is an ordinary left button made from an item the bar owns,
 * whose press runs the stored back action.
 */
#include "ui/NavigationBar.h"

#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int kMargin = 5;
} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_title(new Label(this))
    , m_backItem(new BarButtonItem(QString(), BarButtonItem::Style::Bordered, {}, this))
    , m_tint(QColor(110, 132, 162))
{
    resize(320, kHeight);
    m_title->setFont(Font::boldSystemFontOfSize(20));
    m_title->setTextColor(Qt::white);
    m_title->setShadowColor(QColor(0, 0, 0, 130));
    m_title->setShadowOffset(QPoint(0, -1));
    m_title->setTextAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The action is looked up at the moment of the press, so setBackAction() may come later or
    // replace it. With none set, a press does nothing.
    m_backItem->setAction([this] {
        if (m_backAction)
            m_backAction();
    });
}

void NavigationBar::setBackAction(std::function<void()> action)
{
    m_backAction = std::move(action);
}

void NavigationBar::setContent(const Content& content)
{
    // layoutContent() and backButton() test these pointers, so they must read as null once their
    // buttons are gone.
    delete m_leftButton;
    delete m_rightButton;
    m_leftIsBack = false;
    m_title->setText(content.title);
    BarButtonItem* left = content.left;
    // An item supplied by the content takes the place of the back button, even when showsBack is
    // set.
    if (!left && content.showsBack) {
        m_backItem->setTitle(content.backTitle);
        left = m_backItem;
        m_leftIsBack = true;
    }
    if (left) {
        m_leftButton
            = new BarButton(left, m_leftIsBack ? BarButton::Shape::Back : BarButton::Shape::Box, this);
        m_leftButton->setTint(m_tint);
        m_leftButton->show();
        // The same item can come back in a later setContent(), as the bar's own back item does.
        // The unique connection keeps one change from triggering several layouts.
        connect(left, &BarButtonItem::changed, this, &NavigationBar::layoutContent, Qt::UniqueConnection);
    }
    if (content.right) {
        m_rightButton = new BarButton(content.right, BarButton::Shape::Box, this);
        m_rightButton->setTint(m_tint);
        m_rightButton->show();
        connect(content.right, &BarButtonItem::changed, this, &NavigationBar::layoutContent,
            Qt::UniqueConnection);
    }
    layoutContent();
}

void NavigationBar::setTintColor(const QColor& tint)
{
    m_tint = tint;
    // Recolours the buttons present now; those built later take m_tint in setContent().
    for (BarButton* b : { m_leftButton.data(), m_rightButton.data() }) {
        if (b)
            b->setTint(tint);
    }
    update();
}

QString NavigationBar::title() const
{
    return m_title->text();
}

BarButton* NavigationBar::backButton() const
{
    // Null when the left button comes from the content, which makes KeyRouter look for a Cancel
    // button there instead.
    return m_leftIsBack ? m_leftButton.data() : nullptr;
}

void NavigationBar::layoutContent()
{
    int leftEdge = kMargin;
    int rightEdge = width() - kMargin;
    if (m_leftButton) {
        const QSize s = m_leftButton->sizeHint();
        m_leftButton->setGeometry(kMargin, (height() - s.height()) / 2, s.width(), s.height());
        // QRect::right() is the last column inside the button, hence the 1: a button 60 wide
        // covers 5 to 64, and the title may start at 70.
        leftEdge = m_leftButton->geometry().right() + 1 + kMargin;
    }
    if (m_rightButton) {
        const QSize s = m_rightButton->sizeHint();
        m_rightButton->setGeometry(
            width() - kMargin - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        rightEdge = m_rightButton->geometry().left() - kMargin;
    }
    // Centred on the bar while that leaves it clear of the buttons, else centred between them.
    const int wanted = QFontMetrics(m_title->font()).horizontalAdvance(m_title->text()) + 4;
    // The wider side counts for both, which keeps the title centred. With that button alone on a
    // bar of 320, the inset is 70 and leaves 180; a title needing 200 is centred between 70 and
    // 315 instead.
    const int inset = std::max(leftEdge, width() - rightEdge);
    if (wanted <= width() - 2 * inset)
        m_title->setGeometry(inset, 0, width() - 2 * inset, height());
    else
        m_title->setGeometry(leftEdge, 0, std::max(0, rightEdge - leftEdge), height());
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_tint.lighter(135));
    // The two middle stops lie almost together, which gives a sharp edge halfway down instead of a
    // smooth blend.
    g.setColorAt(0.5, m_tint.lighter(108));
    g.setColorAt(0.51, m_tint);
    g.setColorAt(1, m_tint.darker(108));
    p.fillRect(rect(), g);
    p.setPen(m_tint.darker(170));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace ui
