#include "ui/KeyRouter.h"

#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"
#include "ui/ButtonPanel.h"
#include "ui/ButtonPress.h"
#include "ui/KeyCommands.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableKeys.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/WindowView.h"

#include <QApplication>
#include <QKeyEvent>

namespace ui {

namespace {

// The phone window whose key this is, when the key arrives at its first receiver there.
Window* windowAtFirstReceiver(QObject* receiver)
{
    if (!receiver->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(receiver);
    QWidget* top = widget->window();
    Window* window = qobject_cast<Window*>(top);
    if (auto* view = qobject_cast<WindowView*>(top))
        window = view->screenWindow();
    else if (window && window->view())
        return nullptr; // a zoomed window's keys were taken at its view
    if (!window)
        return nullptr;
    QWidget* first = top->focusWidget() ? top->focusWidget() : top;
    return widget == first ? window : nullptr;
}

// The screen on top: past every modal screen, at the top of its navigation stack.
ViewController* visibleScreen(Window* window)
{
    ViewController* screen = window->rootViewController();
    while (screen) {
        if (ViewController* modal = screen->modalViewController()) {
            screen = modal;
        } else if (auto* navigation = qobject_cast<NavigationController*>(screen)) {
            if (!navigation->topViewController())
                break;
            screen = navigation->topViewController();
        } else {
            break;
        }
    }
    return screen;
}

bool fieldTakes(QKeyCombination key, const KeyCommands* commands)
{
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const bool command = key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !(command && commands && commands->binds(key));
}

void goBack(ViewController* screen)
{
    NavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    NavigationBar* bar = navigation->navigationBar();
    if (BarButton* back = bar->backButton()) {
        ButtonPress::press(back);
        return;
    }
    BarButton* left = bar->leftButton();
    if (left && left->item() && left->item()->title() == QStringLiteral("Cancel"))
        ButtonPress::press(left);
}

// The keys that go on moving while held. The keyboard's repeats of the others are dropped, as a
// finger held on a button taps it once: a held Space would toggle the recording, a held Enter
// answer the question it opened, a held Escape go back screen after screen.
bool repeats(QKeyCombination key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

bool route(Window* window, const QKeyEvent* event)
{
    const QKeyCombination key = KeyCommands::combination(event);
    const bool dropped = event->isAutoRepeat() && !repeats(key);
    if (ButtonPanel* panel = ButtonPanel::topmostIn(window)) {
        if (!dropped)
            panel->handleKey(key);
        return true;
    }
    ViewController* screen = visibleScreen(window);
    const KeyCommands* commands = screen ? &screen->keyCommands() : nullptr;
    // A field left editing on a screen that another has covered since is out of sight, and of
    // reach: the keys are the covering screen's.
    TextField* field = TextField::firstResponder();
    if (field && field->window() == window && field->isVisible()) {
        if (fieldTakes(key, commands))
            return false;
        // As a touch beside the field: the edit ends (unless the field takes no touches now, as
        // while a form sends), and the next Escape is the screen's.
        if (key == QKeyCombination(Qt::Key_Escape)) {
            if (ButtonPress::canPress(field))
                field->resignFirstResponder();
            return true;
        }
    }
    if (dropped)
        return true;
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        // Also without a form: Qt's own focus chain would hand the keyboard to the list.
        if (commands)
            commands->moveFocus(key.key() == Qt::Key_Tab);
        return true;
    }
    if (commands && commands->run(key, window))
        return true;
    if (commands && TableKeys::handle(commands->list(), key))
        return true;
    if (key == QKeyCombination(Qt::Key_Escape)) {
        goBack(screen);
        return true;
    }
    // Qt leaves the keyboard focus where it was when a screen is covered (a list clicked before a
    // modal screen came over it would scroll under it); such a key goes nowhere.
    const QWidget* focus = window->focusWidget();
    return focus && !focus->isVisible();
}

class KeyFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        Window* window = windowAtFirstReceiver(watched);
        return window && route(window, static_cast<QKeyEvent*>(event));
    }
};

} // namespace

void KeyRouter::install()
{
    static KeyFilter* filter = [] {
        auto* f = new KeyFilter(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    Q_UNUSED(filter);
}

} // namespace ui
