#pragma once

#include "ui/Control.h"

#include <QColor>
#include <QHash>
#include <QString>

namespace ui {

// A push button. Custom buttons show the pictures given per state (a state without its own picture
// shows the normal one, dimmed while disabled or darkened while pressed); rounded buttons are a
// white rounded box with a title. Actions run on the control events added with addTarget.
class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, RoundedRect };

    explicit Button(Type type = Type::Custom, QWidget* parent = nullptr);

    Type buttonType() const { return m_type; }
    void setImage(const QString& imageName, State state = Normal);
    void setBackgroundImage(const QString& imageName, State state = Normal);
    void setTitle(const QString& title, State state = Normal);
    void setTitleColor(const QColor& color, State state = Normal);
    void setTitleFont(const QFont& font);

    QString imageForState(State state) const;
    // What the button shows in its present state.
    QString currentImage() const;
    QString currentBackgroundImage() const;
    QString currentTitle() const;

    // Alpha 0 leaves the button in place, invisible and deaf to touches.
    void setAlpha(double alpha);
    double alpha() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename T> T forState(const QHash<int, T>& values, const T& fallback) const;
    State displayedState() const;

    Type m_type;
    QHash<int, QString> m_images;
    QHash<int, QString> m_backgrounds;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
};

} // namespace ui
