#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ui {

class PanelButton;

// What alerts and action sheets share: a title, a message, buttons by index with one cancel
// index, and the overlay that lies over the whole screen while one is open, so nothing under it
// takes touches or keys. Nothing waits for the answer: a tap on a button (or tapButtonAtIndex()
// from a test) tells the delegate the index and dismisses the panel, which then destroys itself.
// From the keyboard, the arrow keys move the keyboard focus along the buttons as they are laid
// out, starting on the default button; Enter presses the focused one and Escape the cancel button.
class ButtonPanel : public QWidget {
    Q_OBJECT
public:
    ~ButtonPanel() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }

    int addButtonWithTitle(const QString& title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    QStringList buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }

    bool isShown() const { return m_shown; }
    // What a tap on button index does: the delegate is told, then the panel goes. Ignored for an
    // index without a button or a panel that is not showing.
    void tapButtonAtIndex(int index);
    // Takes the panel away without telling the delegate of a click.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // The button widget for an index while shown, or null.
    PanelButton* buttonAtIndex(int index) const;

    // The button Enter presses when the arrows have not moved: the first the panel draws as its
    // default (a non-cancel alert button, a plain sheet button), else the cancel button.
    virtual int defaultButtonIndex() const = 0;
    // The button the keys are on, or -1.
    int focusedButtonIndex() const { return m_focused; }
    // Every key while the panel is the topmost one open in its window comes here.
    void handleKey(QKeyCombination key);
    // The topmost panel open over that window, or null.
    static ButtonPanel* topmostIn(const QWidget* window);

protected:
    explicit ButtonPanel(QWidget* parent = nullptr);

    // Puts the panel over the window that anchor is in (the key window without one).
    void present(QWidget* anchor);
    // Every panel showing, oldest first.
    static QList<ButtonPanel*> open();

    virtual void clicked(int index) = 0;
    virtual void dismissed(int index) = 0;
    virtual void build() = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    QList<PanelButton*> m_buttons;
    double m_dim = 0.4;

private:
    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    void focusButton(int index);
    // The keyboard focus leaves the panel for the field still editing under it, or the panel below.
    void handFocusBack();

    int m_cancelIndex = -1;
    bool m_shown = false;
    int m_focused = -1;
};

} // namespace ui
