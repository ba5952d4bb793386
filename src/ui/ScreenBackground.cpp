/*
 * Builds a grey widget of the theme's view size and lays an image view over all of it.
 */
#include "ui/ScreenBackground.h"

#include "ui/Autoresizing.h"
#include "ui/ImageView.h"
#include "ui/Theme.h"

#include <QPalette>
#include <QWidget>

namespace ui {

// The view comes back without a parent, so the caller has to adopt or delete it; the picture, as
// its child, goes with it.
QWidget* ScreenBackground::makeView(const QString& imageName)
{
    auto* view = new QWidget;
    view->resize(Theme::kViewWidth, Theme::kViewHeight);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(211, 211, 211));
    view->setPalette(palette);

    auto* picture = new ImageView(imageName, view);
    picture->setGeometry(view->rect());
    Autoresizing::setMask(picture, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    return view;
}

} // namespace ui
