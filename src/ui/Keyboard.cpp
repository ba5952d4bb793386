/*
 * Turns changes in the input method's visibility into show and hide notifications. The Will and
 * Did notifications go out back to back, without waiting for the animation time they carry.
 */
#include "ui/Keyboard.h"

#include "platform/NotificationCenter.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace ui {

Keyboard& Keyboard::instance()
{
    static Keyboard* keyboard = new Keyboard;
    return *keyboard;
}

Keyboard::Keyboard()
{
    setParent(qApp);
    QInputMethod* im = QGuiApplication::inputMethod();
    // The starting state is taken over silently; only later changes are posted.
    m_visible = im->isVisible();
    connect(im, &QInputMethod::visibleChanged, this, [this, im] { setVisible(im->isVisible()); });
}

QRect Keyboard::frame()
{
    return QRect(0, 480 - 216, 320, 216);
}

void Keyboard::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    // Stored before posting, so an observer that asks isVisible() gets the new state.
    m_visible = visible;
    const QVariantMap info { { QStringLiteral("UIKeyboardBoundsUserInfoKey"),
                                 QRect(QPoint(), frame().size()) },
        { QStringLiteral("UIKeyboardAnimationDurationUserInfoKey"), 0.3 } };
    auto& center = NotificationCenter::defaultCenter();
    center.post(visible ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, this, info);
    center.post(visible ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, this, info);
}

} // namespace ui
