#pragma once

#include "ui/Delegate.h"
#include "ui/TextFieldDelegate.h"

#include <QColor>
#include <QLineEdit>

namespace ui {

// A one-line editable text. Editing starts when the field becomes the first responder (a tap, or
// becomeFirstResponder()) and ends when it resigns; at most one field edits at a time, so a new
// one first ends the edit of the old. The delegate is asked and told at each step, and the
// notifications "UITextFieldTextDidBeginEditingNotification", "UITextFieldTextDidChangeNotification"
// (typing only, not setText) and "UITextFieldTextDidEndEditingNotification" go to the default
// notification centre with the field as object. A disabled field keeps its colours.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    // Not owned; once it is destroyed the field tells nobody.
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    // Outside an edit the start of a long text shows, not its end.
    void setText(const QString& text);
    // The text as it shows: outside an edit, one too long for the field ends in an ellipsis.
    QString shownText() const;
    TextFieldDelegate* delegate() const { return m_delegate; }

    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_border; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const QColor& color);
    // In a highlighted table row the background gives way to the row's selection colour.
    void setHighlighted(bool highlighted);
    void setReturnKeyType(ReturnKeyType type) { m_returnKey = type; }
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setAutocorrection(bool enabled);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return isFirstResponder(); }
    static TextField* firstResponder();
    // Ends whatever edit is under way (the keyboard goes away); false when a delegate refuses.
    static bool endEditing();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateStyle();
    // Where the line's text lies, as the line edit itself lays it out.
    QRect lineRect() const;

    DelegatePointer<TextFieldDelegate> m_delegate;
    BorderStyle m_border = BorderStyle::None;
    QColor m_textColor = Qt::black;
    QColor m_background = Qt::transparent;
    bool m_highlighted = false;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    bool m_movingFocus = false;
};

inline const QString kTextFieldTextDidBeginEditingNotification
    = QStringLiteral("UITextFieldTextDidBeginEditingNotification");
inline const QString kTextFieldTextDidChangeNotification
    = QStringLiteral("UITextFieldTextDidChangeNotification");
inline const QString kTextFieldTextDidEndEditingNotification
    = QStringLiteral("UITextFieldTextDidEndEditingNotification");

} // namespace ui
