/*
 * Paints a push button from per-state tables of picture names, titles and title colours. The
 * setters store an entry under one state and schedule a repaint. paintEvent() reduces the
 * control's flags to a single state, looks the tables up for it through forState(), and draws box,
 * background, image and title in that order, so a later layer covers an earlier one. Press
 * tracking and the flags themselves come from Control.
 */
#include "ui/Button.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ViewAlpha.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

Button::Button(Type type, QWidget* parent)
    : Control(parent)
    , m_type(type)
{
    setFont(Font::boldSystemFontOfSize(15));
    if (type == Type::RoundedRect) {
        m_titleColors.insert(Normal, QColor(50, 79, 133));
        m_titleColors.insert(Highlighted, Qt::white);
    } else {
        m_titleColors.insert(Normal, Qt::white);
    }
    resize(100, 37);
}

void Button::setImage(const QString& imageName, State state)
{
    m_images.insert(state, imageName);
    update();
}

void Button::setBackgroundImage(const QString& imageName, State state)
{
    m_backgrounds.insert(state, imageName);
    update();
}

void Button::setTitle(const QString& title, State state)
{
    m_titles.insert(state, title);
    update();
}

void Button::setTitleColor(const QColor& color, State state)
{
    m_titleColors.insert(state, color);
    update();
}

void Button::setTitleFont(const QFont& font)
{
    setFont(font);
    update();
}

// Looks up exactly this state, without the fallback to Normal that currentImage() has; a state
// with no entry gives an empty string.
QString Button::imageForState(State state) const
{
    return m_images.value(state);
}

// The flags can be set together, but the tables are keyed by one state, so the first match wins: a
// selected button that is being pressed shows its Highlighted entries.
Control::State Button::displayedState() const
{
    if (!isEnabled())
        return Disabled;
    if (isHighlighted())
        return Highlighted;
    if (isSelected())
        return Selected;
    return Normal;
}

// An entry for the shown state wins even when it is an empty string; otherwise the Normal entry is
// used, then the fallback. A pressed, selected button without a Highlighted entry therefore gets
// the Normal one, not the Selected one.
template <typename T> T Button::forState(const QHash<int, T>& values, const T& fallback) const
{
    auto it = values.constFind(displayedState());
    if (it != values.constEnd())
        return *it;
    return values.value(Normal, fallback);
}

QString Button::currentImage() const
{
    return forState(m_images, QString());
}

QString Button::currentBackgroundImage() const
{
    return forState(m_backgrounds, QString());
}

QString Button::currentTitle() const
{
    return forState(m_titles, QString());
}

void Button::setAlpha(double alpha)
{
    ViewAlpha::set(this, alpha);
}

double Button::alpha() const
{
    return ViewAlpha::get(this);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const State shown = displayedState();
    // A state drawn from the normal picture is adjusted: dimmed when disabled, darkened when pressed.
    auto drawAdjusted = [&](const QRect& box, const QPixmap& pixmap, bool ownPicture) {
        if (pixmap.isNull())
            return;
        if (!ownPicture && shown == Disabled)
            p.setOpacity(0.5);
        p.drawPixmap(box, pixmap);
        // The painter is shared with the layers that follow, so the dimming must end here.
        p.setOpacity(1.0);
        if (!ownPicture && shown == Highlighted) {
            QPixmap shade(pixmap.size());
            shade.setDevicePixelRatio(pixmap.devicePixelRatio());
            shade.fill(Qt::transparent);
            QPainter sp(&shade);
            sp.drawPixmap(0, 0, pixmap);
            // SourceIn scales the black by the alpha already in the copy, so transparent parts of
            // the picture stay clear and only its shape darkens.
            sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            sp.fillRect(shade.rect(), QColor(0, 0, 0, 110));
            sp.end();
            p.drawPixmap(box, shade);
        }
    };

    if (m_type == Type::RoundedRect) {
        QPainterPath path;
        // The half-pixel inset keeps the one-pixel outline inside the widget: at width 100 it runs
        // from 0.5 to 99.5.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        if (shown == Highlighted) {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(5, 140, 245));
            g.setColorAt(1, QColor(1, 93, 230));
            p.fillPath(path, g);
        } else {
            p.fillPath(path, Qt::white);
        }
        p.setPen(QColor(150, 150, 160));
        p.drawPath(path);
    }

    const qreal scale = Image::scaleOf(p);
    const QString background = currentBackgroundImage();
    drawAdjusted(rect(), Image::named(background, scale), m_backgrounds.contains(shown));

    const QString image = currentImage();
    const QPixmap pixmap = Image::named(image, scale);
    if (!pixmap.isNull()) {
        QSize size = Image::named(image).size();
        // Shrinks a picture that is too big but does not enlarge a small one: 60 x 60 in a 100 x
        // 37 button is bounded to 60 x 37, then fitted to 37 x 37, while 40 x 20 stays as it is.
        size.scale(size.boundedTo(this->size()), Qt::KeepAspectRatio);
        QRect box(QPoint(), size);
        box.moveCenter(rect().center());
        drawAdjusted(box, pixmap, m_images.contains(shown));
    }

    const QString title = currentTitle();
    if (!title.isEmpty()) {
        // A colour given for Disabled is drawn at full strength. The opacity needs no reset, as
        // the title is painted last.
        if (shown == Disabled && !m_titleColors.contains(Disabled))
            p.setOpacity(0.5);
        p.setFont(font());
        p.setPen(forState(m_titleColors, QColor(Qt::white)));
        p.drawText(rect(), Qt::AlignCenter, title);
    }
}

} // namespace ui
