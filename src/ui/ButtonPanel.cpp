/*
 * Runs the life of an overlay with buttons. present() places it over a window, calls the
 * subclass's build(), enters it in a shared list of open panels and focuses the default button. A
 * click or a key ends in tapButtonAtIndex(), which calls clicked() and then dismisses. Dismissal
 * takes the panel off the list, passes the focus on, hides it, calls dismissed() and schedules its
 * deletion. The list is in order of presentation, so the last entry for a window is its topmost
 * panel.
 */
#include "ui/ButtonPanel.h"

#include "ui/PanelButton.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace ui {

namespace {

QList<ButtonPanel*>& registry()
{
    static QList<ButtonPanel*> panels;
    return panels;
}

} // namespace

ButtonPanel::ButtonPanel(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

ButtonPanel::~ButtonPanel()
{
    // A panel can be destroyed while still showing, for instance with its parent; its pointer must
    // not stay in the list.
    registry().removeAll(this);
}

QList<ButtonPanel*> ButtonPanel::open()
{
    return registry();
}

int ButtonPanel::addButtonWithTitle(const QString& title)
{
    m_buttonTitles.append(title);
    return numberOfButtons() - 1;
}

PanelButton* ButtonPanel::buttonAtIndex(int index) const
{
    return m_shown ? m_buttons.value(index) : nullptr;
}

void ButtonPanel::present(QWidget* anchor)
{
    if (m_shown)
        return;
    Window* window = anchor ? Window::forWidget(anchor) : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (window) {
        window->addOverlay(this);
    } else {
        // No screen to lie over (a cell tested on its own): the panel is a window of its own.
        setParent(nullptr);
        setGeometry(Window::kScreen);
    }
    qDeleteAll(m_buttons);
    m_buttons.clear();
    build();
    for (int i = 0; i < m_buttons.size(); ++i) {
        // The position in m_buttons is the index reported, so build() must add the buttons in the
        // order of their titles.
        connect(m_buttons[i], &QAbstractButton::clicked, this, [this, i] { tapButtonAtIndex(i); });
        m_buttons[i]->show();
    }
    m_shown = true;
    registry().append(this);
    show();
    raise();
    focusButton(defaultButtonIndex());
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

ButtonPanel* ButtonPanel::topmostIn(const QWidget* window)
{
    const QList<ButtonPanel*>& panels = registry();
    for (auto it = panels.crbegin(); it != panels.crend(); ++it) {
        if ((*it)->window() == window)
            return *it;
    }
    return nullptr;
}

void ButtonPanel::focusButton(int index)
{
    // An index without a button leaves the focus as it was. If there is no default button,
    // m_focused stays -1 and Return does nothing.
    if (index < 0 || index >= m_buttons.size())
        return;
    m_focused = index;
    // A field editing under the panel keeps its edit: it takes this as a popup's focus.
    m_buttons[index]->setFocus(Qt::PopupFocusReason);
    for (PanelButton* b : m_buttons)
        b->update();
}

void ButtonPanel::handleKey(QKeyCombination key)
{
    // The combined value includes modifiers, so Shift+Return matches no case here.
    switch (key.toCombined()) {
    case Qt::Key_Return:
        tapButtonAtIndex(m_focused);
        return;
    case Qt::Key_Escape:
        tapButtonAtIndex(m_cancelIndex);
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        // Along the buttons as they lie: row by row, left to right.
        QList<int> order;
        for (int i = 0; i < m_buttons.size(); ++i)
            order.append(i);
        // Positions are taken in the panel's coordinates, so buttons inside different child
        // widgets can still be compared.
        const auto place = [this](int i) { return m_buttons[i]->mapTo(this, QPoint()); };
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const QPoint pa = place(a), pb = place(b);
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        const auto at = order.indexOf(m_focused);
        const bool forward = key.key() == Qt::Key_Down || key.key() == Qt::Key_Right;
        // The ends do not wrap: with three buttons and the last focused, forward gives 3, clamped
        // to 2. With nothing focused the first in order is taken; an empty list also goes that
        // way, so clamp never sees an upper bound of -1.
        const auto next = at < 0 ? 0 : std::clamp<qsizetype>(at + (forward ? 1 : -1), 0, order.size() - 1);
        if (!order.isEmpty())
            focusButton(order[next]);
        return;
    }
    default:
        return;
    }
}

// Must run after the panel has left the list, or topmostIn() would find this same panel. The
// buttons give up the focus first, so that a focus widget found below is one outside this panel's
// buttons, and the field does not take the focus from it.
void ButtonPanel::handFocusBack()
{
    for (PanelButton* b : m_buttons)
        b->clearFocus();
    if (ButtonPanel* below = topmostIn(window())) {
        below->focusButton(below->m_focused);
        return;
    }
    TextField* field = TextField::firstResponder();
    if (field && field->window() == window() && !window()->focusWidget())
        field->setFocus(Qt::PopupFocusReason);
}

void ButtonPanel::tapButtonAtIndex(int index)
{
    if (!m_shown || index < 0 || index >= numberOfButtons())
        return;
    // clicked() may destroy the panel, hence the guard. If it dismissed the panel instead, the
    // call below returns at once because m_shown is false.
    QPointer<ButtonPanel> self(this);
    clicked(index);
    if (self)
        dismissWithClickedButtonIndex(index, true);
}

void ButtonPanel::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_shown)
        return;
    // Cleared before anything else runs, so a nested call made from dismissed() has no effect.
    m_shown = false;
    registry().removeAll(this);
    handFocusBack();
    hide();
    QPointer<ButtonPanel> self(this);
    dismissed(index);
    // Deletion waits for the event loop, since this call may come from the clicked signal of one
    // of the panel's own buttons.
    if (self)
        deleteLater();
}

void ButtonPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(m_dim * 255)));
}

void ButtonPanel::mousePressEvent(QMouseEvent* event)
{
    // The overlay swallows touches meant for the screen underneath.
    event->accept();
}

} // namespace ui
