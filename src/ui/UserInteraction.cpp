/*
 * Switches user input off for a widget and everything inside it, without disabling the widget.
 * setEnabled() only records a flag as a dynamic property; a filter on the application looks it up
 * through isEnabled() for each input event and swallows those meant for a blocked widget.
 */
#include "ui/UserInteraction.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

const char* const kDisabledProperty = "_murmur_no_interaction";

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// One application-wide filter: input reaches a widget through many paths (presses propagate to
// parents, key events go to the focus widget), so the check is made at delivery.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isInputEvent(event->type()) || !watched->isWidgetType())
            return false;
        if (UserInteraction::isEnabled(static_cast<QWidget*>(watched)))
            return false;
        // Qt would offer an ignored key press to the parent widget next; accepting it ends its
        // journey here.
        event->accept();
        return true;
    }
};

} // namespace

void UserInteraction::setEnabled(QWidget* widget, bool enabled)
{
    // Installed once, by the first call, so the application object must exist by then; it also
    // owns the filter.
    static InputFilter* filter = [] {
        auto* f = new InputFilter;
        f->setParent(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    Q_UNUSED(filter);
    widget->setProperty(kDisabledProperty, !enabled);
}

bool UserInteraction::isEnabled(const QWidget* widget)
{
    // One flagged ancestor is enough, so enabling a child does not lift its parent's block. A
    // property never set reads as false, which means enabled.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kDisabledProperty).toBool())
            return false;
    }
    return true;
}

} // namespace ui
