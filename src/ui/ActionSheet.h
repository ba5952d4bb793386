#pragma once

#include "ui/ActionSheetDelegate.h"
#include "ui/Delegate.h"

#include "ui/ButtonPanel.h"

namespace ui {

// A question rising from the bottom of the screen: an optional title over a column of buttons.
// Made with titles, the destructive button (red) is index 0, the other buttons follow, and the
// cancel button comes last; buttons can also be added one by one and the cancel and destructive
// indexes set. The cancel button is always drawn at the bottom, apart from the others.
class ActionSheet : public ButtonPanel {
    Q_OBJECT
public:
    enum class Style { Default, BlackTranslucent, BlackOpaque };

    ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
        const QString& destructiveButtonTitle, const QStringList& otherButtonTitles = {});

    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index) { m_destructiveIndex = index; }
    void setActionSheetStyle(Style style) { m_style = style; }
    Style actionSheetStyle() const { return m_style; }

    // A plain button: never the destructive one.
    int defaultButtonIndex() const override;

    // Over the window that view is in.
    void showInView(QWidget* view);

    // The sheets showing now, oldest first.
    static QList<ActionSheet*> visible();

protected:
    void clicked(int index) override;
    void dismissed(int index) override;
    void build() override;

private:
    DelegatePointer<ActionSheetDelegate> m_delegate;
    int m_destructiveIndex = -1;
    Style m_style = Style::Default;
    QWidget* m_panel = nullptr;
};

} // namespace ui
