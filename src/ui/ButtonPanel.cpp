#include "ui/ButtonPanel.h"

#include "ui/PanelButton.h"
#include "ui/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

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
        connect(m_buttons[i], &QAbstractButton::clicked, this, [this, i] { tapButtonAtIndex(i); });
        m_buttons[i]->show();
    }
    m_shown = true;
    registry().append(this);
    show();
    raise();
}

void ButtonPanel::tapButtonAtIndex(int index)
{
    if (!m_shown || index < 0 || index >= numberOfButtons())
        return;
    QPointer<ButtonPanel> self(this);
    clicked(index);
    if (self)
        dismissWithClickedButtonIndex(index, true);
}

void ButtonPanel::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_shown)
        return;
    m_shown = false;
    registry().removeAll(this);
    hide();
    QPointer<ButtonPanel> self(this);
    dismissed(index);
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
