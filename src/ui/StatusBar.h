#pragma once

#include "ui/Application.h"

#include <QString>
#include <QWidget>

namespace ui {

// The 20-point strip across the top of the screen: signal bars, the time, and a battery.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    using Style = Application::StatusBarStyle;

    explicit StatusBar(QWidget* parent = nullptr);

    void setStyle(Style style);
    Style style() const { return m_style; }
    // A fixed time text in place of the clock (screenshots).
    void setTimeText(const QString& text);

    static constexpr int kHeight = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style = Style::Default;
    QString m_fixedTime;
};

} // namespace ui
