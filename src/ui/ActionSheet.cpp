/*
 * Builds a sheet of buttons along the bottom edge and passes its events to a delegate. The
 * constructor fills the button list kept by ButtonPanel, and build() turns that list into widgets
 * on a SheetPanel, placed from top to bottom. A button's index is its identity throughout: it
 * selects the look, finds the widget in m_buttons and is what the delegate receives, whatever the
 * button's position on screen.
 */
#include "ui/ActionSheet.h"

#include "ui/ActionSheetDelegate.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/PanelButton.h"

#include <QPainter>

namespace ui {

namespace {

constexpr int kInset = 20;
constexpr int kButtonHeight = 46;
constexpr int kGap = 8;

// The strip at the bottom that holds the title and the buttons.
class SheetPanel : public QWidget {
public:
    SheetPanel(ActionSheet::Style style, QWidget* parent)
        : QWidget(parent)
        , m_style(style)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        if (m_style == ActionSheet::Style::Default) {
            g.setColorAt(0, QColor(120, 132, 152, 235));
            g.setColorAt(1, QColor(70, 82, 104, 235));
        } else {
            // The two black styles share their colours and differ only in alpha: 255 covers what
            // lies behind, 220 lets it show through.
            g.setColorAt(0, QColor(40, 40, 40, m_style == ActionSheet::Style::BlackOpaque ? 255 : 220));
            g.setColorAt(1, QColor(0, 0, 0, m_style == ActionSheet::Style::BlackOpaque ? 255 : 220));
        }
        p.fillRect(rect(), g);
        p.setPen(QColor(30, 36, 46));
        p.drawLine(0, 0, width(), 0);
    }

private:
    ActionSheet::Style m_style;
};

} // namespace

// Null, not empty, means "no such button": an empty destructive title still makes a button. With a
// null one the other buttons start at 0 and the destructive index stays -1.
ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate,
    const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
    const QStringList& otherButtonTitles)
    : m_delegate(delegate)
{
    m_dim = 0.3;
    setTitle(title);
    if (!destructiveButtonTitle.isNull())
        m_destructiveIndex = addButtonWithTitle(destructiveButtonTitle);
    for (const QString& t : otherButtonTitles)
        addButtonWithTitle(t);
    if (!cancelButtonTitle.isNull())
        setCancelButtonIndex(addButtonWithTitle(cancelButtonTitle));
}

void ActionSheet::showInView(QWidget* view)
{
    present(view);
}

QList<ActionSheet*> ActionSheet::visible()
{
    QList<ActionSheet*> result;
    for (ButtonPanel* p : open()) {
        if (auto* s = qobject_cast<ActionSheet*>(p))
            result.append(s);
    }
    return result;
}

// Takes the first button that is neither cancel nor destructive. With delete at 0 and cancel at 1
// none is left, so the answer is cancel.
int ActionSheet::defaultButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex() && i != m_destructiveIndex)
            return i;
    }
    return cancelButtonIndex();
}

void ActionSheet::clicked(int index)
{
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(this, index);
}

void ActionSheet::dismissed(int index)
{
    if (m_delegate)
        m_delegate->didDismissWithButtonIndex(this, index);
}

void ActionSheet::build()
{
    // Deleting the panel also deletes the label and buttons on it, so the pointers in m_buttons
    // are dead until the list is cleared below.
    delete m_panel;
    m_panel = new SheetPanel(m_style, this);
    const int w = width();
    const int inner = w - 2 * kInset;
    int y = 14;
    if (!title().isEmpty()) {
        auto* titleLabel = new Label(title(), m_panel);
        titleLabel->setFont(Font::systemFontOfSize(14));
        titleLabel->setTextColor(QColor(240, 240, 240));
        titleLabel->setShadowColor(QColor(0, 0, 0, 150));
        titleLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        titleLabel->setNumberOfLines(0);
        // The width is set first because the wrapped height depends on it; the fitted height then
        // pushes the buttons down.
        titleLabel->resize(inner, 10);
        titleLabel->sizeToFitHeight();
        titleLabel->move(kInset, y);
        y += titleLabel->height() + 12;
    }
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto look = PanelButton::Look::SheetDefault;
        // Destructive is tested first, so it decides the look if both indexes name one button.
        if (i == m_destructiveIndex)
            look = PanelButton::Look::SheetDestructive;
        else if (i == cancelButtonIndex())
            look = PanelButton::Look::SheetCancel;
        m_buttons.append(new PanelButton(buttonTitleAtIndex(i), look, m_panel));
    }
    // The cancel button is passed over here and placed last, after an extra gap. With no title and
    // cancel as the last of three, the buttons stand at 14, 68 and 130, and the sheet is 194 high.
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex())
            continue;
        m_buttons[i]->setGeometry(kInset, y, inner, kButtonHeight);
        y += kButtonHeight + kGap;
    }
    // The index can be unset or out of range, so it is checked before it is used on m_buttons.
    if (cancelButtonIndex() >= 0 && cancelButtonIndex() < numberOfButtons()) {
        y += kGap;
        m_buttons[cancelButtonIndex()]->setGeometry(kInset, y, inner, kButtonHeight);
        y += kButtonHeight + kGap;
    }
    const int h = y + 10;
    const QRect shown(0, height() - h, w, h);
    m_panel->show();
    if (Animation::isInstant()) {
        m_panel->setGeometry(shown);
    } else {
        // Starts one sheet height lower, just below the bottom edge, and slides up into place.
        m_panel->setGeometry(shown.translated(0, h));
        Animation::setFrame(m_panel, shown, 0.3);
    }
}

} // namespace ui
