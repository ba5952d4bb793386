#include "ui/ViewAlpha.h"

#include "ui/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace ui {

namespace {

constexpr double kTouchableAlpha = 0.01;

// Carries the alpha as a property the animations can drive, and keeps the widget's touch state
// in step with it.
class AlphaEffect : public QGraphicsOpacityEffect {
    Q_OBJECT
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha)
public:
    explicit AlphaEffect(QWidget* widget)
        : QGraphicsOpacityEffect(widget)
        , m_widget(widget)
    {
    }
    double alpha() const { return opacity(); }
    void setAlpha(double alpha)
    {
        setOpacity(alpha);
        // Fully opaque views skip the effect, which would otherwise render them through a pixmap.
        setEnabled(alpha < 1.0);
        m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, alpha < kTouchableAlpha);
    }

private:
    QWidget* m_widget;
};

AlphaEffect* effectOf(QWidget* widget)
{
    if (auto* e = qobject_cast<AlphaEffect*>(widget->graphicsEffect()))
        return e;
    auto* e = new AlphaEffect(widget);
    e->setAlpha(1.0);
    widget->setGraphicsEffect(e);
    return e;
}

} // namespace

void ViewAlpha::set(QWidget* widget, double alpha)
{
    auto* e = effectOf(widget);
    Animation::cancel(e);
    e->setAlpha(alpha);
}

double ViewAlpha::get(const QWidget* widget)
{
    if (auto* e = qobject_cast<AlphaEffect*>(widget->graphicsEffect()))
        return e->alpha();
    return 1.0;
}

bool ViewAlpha::isTransparent(const QWidget* widget)
{
    return get(widget) < kTouchableAlpha;
}

void ViewAlpha::animate(QWidget* widget, double alpha, double seconds, std::function<void()> finished)
{
    Animation::animate(effectOf(widget), "alpha", alpha, seconds, std::move(finished));
}

} // namespace ui

#include "ViewAlpha.moc"
