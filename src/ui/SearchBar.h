#pragma once

#include "ui/Delegate.h"
#include "ui/SearchBarDelegate.h"
#include "ui/TextFieldDelegate.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace ui {

class TextField;

// A bar holding a rounded search field with a magnifier, in the bar's tint. Its first responder
// is its field.
class SearchBar : public QWidget, private TextFieldDelegate {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    // Not owned; once it is destroyed the bar tells nobody.
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }
    QString text() const;
    // Does not count as typing: the delegate is not told.
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    QString placeholder() const;
    void setTintColor(const QColor& tint);
    void setAutocorrection(bool enabled);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    TextField* textField() const { return m_field; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool textFieldShouldBeginEditing(TextField*) override;
    void textFieldDidBeginEditing(TextField*) override;
    bool textFieldShouldEndEditing(TextField*) override;
    void textFieldDidEndEditing(TextField*) override;
    bool textFieldShouldReturn(TextField*) override;

    TextField* m_field;
    DelegatePointer<SearchBarDelegate> m_delegate;
    QColor m_tint;
};

} // namespace ui
