#pragma once

#include <QString>

class QWidget;

namespace ui {

// The view of a light grey application screen with a picture over its whole frame, following the
// view's size: the backdrop the form and sync screens stand on.
class ScreenBackground {
public:
    static QWidget* makeView(const QString& imageName);
};

} // namespace ui
