#pragma once

#include "ui/AlertViewDelegate.h"
#include "ui/Delegate.h"

#include "ui/ButtonPanel.h"

namespace ui {

class Label;

// A titled message with buttons in a box in the middle of the screen. The cancel button, when
// given, is index 0 and the other buttons follow in order; two buttons sit side by side (cancel on
// the left), more are stacked with cancel at the bottom.
class AlertView : public ButtonPanel {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
        const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }

    int defaultButtonIndex() const override;

    // Over the key window.
    void show();

    // The alerts showing now, oldest first: tests read their texts and answer them by index.
    static QList<AlertView*> visible();

protected:
    void clicked(int index) override;
    void dismissed(int index) override;
    void build() override;
    void paintEvent(QPaintEvent* event) override;

private:
    DelegatePointer<AlertViewDelegate> m_delegate;
    Label* m_titleLabel = nullptr;
    Label* m_messageLabel = nullptr;
    QRect m_box;
};

} // namespace ui
