#pragma once

#include <QObject>
#include <QRect>
#include <QString>

namespace ui {

// The on-screen keyboard as the screens see it: it follows the input method's keyboard-visible
// signal and posts "UIKeyboardWillShowNotification" / "UIKeyboardWillHideNotification" (then the
// matching Did notifications) to the default notification centre when it comes and goes, with
// its frame under "UIKeyboardBoundsUserInfoKey" and the time it takes under
// "UIKeyboardAnimationDurationUserInfoKey". A desktop without an on-screen keyboard never shows
// one; tests call setVisible() in its place.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static Keyboard& instance();

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The keyboard's frame on the 320 x 480 screen.
    static QRect frame();

private:
    Keyboard();
    bool m_visible = false;
};

inline const QString kKeyboardWillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
inline const QString kKeyboardWillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
inline const QString kKeyboardDidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
inline const QString kKeyboardDidHideNotification = QStringLiteral("UIKeyboardDidHideNotification");

} // namespace ui
