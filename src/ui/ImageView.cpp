/*
 * Keeps the picture's name and a copy drawn at scale 1, which gives the natural size and tells
 * whether there is anything to paint. Each paint asks for the picture again at the painter's own
 * scale, so a move to a denser display needs no new setImage().
 */
#include "ui/ImageView.h"

#include "ui/Image.h"

#include <QPainter>

namespace ui {

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    // Pictures are decoration: touches fall through to the view underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QString& imageName, QWidget* parent)
    : ImageView(parent)
{
    setImage(imageName);
    sizeToFit();
}

void ImageView::setImage(const QString& imageName)
{
    m_name = imageName;
    m_pixmap = Image::named(imageName);
    update();
}

void ImageView::setTiled(bool tiled)
{
    m_tiled = tiled;
    update();
}

void ImageView::sizeToFit()
{
    if (!m_pixmap.isNull())
        resize(m_pixmap.deviceIndependentSize().toSize());
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // At two device pixels per point this fetches a double-size drawing; Image caches it, so later
    // paints reuse it.
    const QPixmap shown = Image::named(m_name, Image::scaleOf(p));
    if (m_tiled)
        p.drawTiledPixmap(rect(), shown);
    else
        p.drawPixmap(rect(), shown);
}

} // namespace ui
