#pragma once

#include <QTimer>
#include <QWidget>

namespace ui {

// The spinning wheel shown while something is under way: large white, white or grey. Hidden while
// stopped unless told otherwise.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White, QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }
    void setHidesWhenStopped(bool hides);
    Style style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QTimer m_timer;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};

} // namespace ui
