// The application's window on a desktop: the phone screen at a zoom that the keys and resizing
// change and the user defaults keep, with keys and clicks reaching the screen through it and the
// artwork drawn for the scale it shows at. Built twice: on a display of one device pixel per point
// and (QT_SCALE_FACTOR=2) of two, where every rule must hold the same in points.
#include "Eventually.h"
#include "Pictures.h"
#include "QtPrinters.h"
#include "TempHome.h"

#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/WindowView.h"
#include "ui/WindowZoom.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using ui::Window;
using ui::WindowView;
using ui::WindowZoom;

namespace {

class WindowViewTest : public ::testing::Test {
protected:
    WindowViewTest()
    {
        ui::Animation::setInstant(true);
        Window::setZoomable(true);
    }
    ~WindowViewTest() override { Window::setZoomable(false); }

    // Shows the application's window with a screen that holds a button and a picture; the view
    // is active, as the window a user works in is.
    void show()
    {
        window = std::make_unique<Window>();
        auto* screen = new ui::ViewController(window.get());
        window->setRootViewController(screen);
        button = new ui::Button(ui::Button::Type::Custom, screen->view());
        button->setGeometry(100, 200, 72, 72);
        button->addTarget([this] { ++taps; }, ui::Control::TouchUpInside);
        picture = new ui::ImageView(QStringLiteral("Record-Button.png"), screen->view());
        picture->move(20, 40);
        window->makeKeyAndVisible();
        view = window->view();
        ASSERT_NE(view, nullptr);
        // The display this binary was started for.
        const double ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
            : 1.0;
        ASSERT_DOUBLE_EQ(view->devicePixelRatioF(), ratio);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    }

    // What the defaults file holds, read afresh.
    static QVariant storedZoom()
    {
        return UserDefaults(Paths::defaultsPath()).objectForKey(QStringLiteral("windowZoom"));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(view->windowHandle(), key, modifiers);
    }

    TempHome home;
    std::unique_ptr<Window> window;
    WindowView* view = nullptr;
    ui::Button* button = nullptr;
    ui::ImageView* picture = nullptr;
    int taps = 0;
};

} // namespace

TEST(WindowZoom, StepsFitsAndBounds)
{
    const struct {
        double from, larger, smaller;
    } steps[] = {
        { 1.0, 1.1, 0.9 },
        { 1.1, 1.25, 1.0 },
        { 1.04, 1.1, 1.0 },
        { 0.5, 0.67, 0.5 },
        { 4.0, 4.0, 3.0 },
        { 3.2, 4.0, 3.0 },
        { 0.1, 0.5, 0.5 },
        { 9.0, 4.0, 4.0 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        EXPECT_DOUBLE_EQ(WindowZoom::larger(s.from), s.larger);
        EXPECT_DOUBLE_EQ(WindowZoom::smaller(s.from), s.smaller);
    }
    const struct {
        QSize window;
        double zoom;
    } fits[] = {
        { { 320, 480 }, 1.0 },
        { { 640, 960 }, 2.0 },
        { { 500, 500 }, 1.04 },
        { { 1000, 700 }, 1.45 },
        { { 352, 528 }, 1.1 },
        { { 100, 100 }, 0.5 },
        { { 5000, 5000 }, 4.0 },
    };
    for (const auto& f : fits) {
        SCOPED_TRACE(f.window.width());
        EXPECT_DOUBLE_EQ(WindowZoom::fitting(f.window), f.zoom);
        if (f.zoom > WindowZoom::kSmallest && f.zoom < WindowZoom::kLargest) {
            const QSize shown = WindowZoom::windowSize(f.zoom);
            EXPECT_LE(shown.width(), f.window.width());
            EXPECT_LE(shown.height(), f.window.height());
        }
    }
}

TEST_F(WindowViewTest, TheKeysStepTheZoomSizeTheWindowAndKeepTheZoom)
{
    show();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    EXPECT_EQ(view->size(), QSize(320, 480));
    EXPECT_DOUBLE_EQ(view->scale(), view->devicePixelRatioF());

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    } presses[] = {
        { "Ctrl+Plus", Qt::Key_Plus, Qt::ControlModifier, 1.1 },
        { "Ctrl+= (Plus without Shift)", Qt::Key_Equal, Qt::ControlModifier, 1.25 },
        { "Ctrl+Plus on the keypad", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.5 },
        { "Plus alone", Qt::Key_Plus, Qt::NoModifier, 1.5 },
        { "Ctrl+Minus", Qt::Key_Minus, Qt::ControlModifier, 1.25 },
        { "Ctrl+Minus on the keypad", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 1.1 },
        { "Ctrl+0", Qt::Key_0, Qt::ControlModifier, 1.0 },
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        press(p.key, p.modifiers);
        EXPECT_DOUBLE_EQ(view->zoom(), p.zoom);
        EXPECT_EQ(view->size(), WindowZoom::windowSize(p.zoom));
        EXPECT_DOUBLE_EQ(view->scale(), view->devicePixelRatioF() * p.zoom);
        if (p.modifiers != Qt::NoModifier) {
            EXPECT_DOUBLE_EQ(storedZoom().toDouble(), p.zoom);
        }
    }

    // At the bounds the keys change nothing.
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view->zoom(), 4.0);
    EXPECT_EQ(view->size(), QSize(1280, 1920));
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view->zoom(), 0.5);
    EXPECT_EQ(view->size(), QSize(160, 240));
    EXPECT_DOUBLE_EQ(storedZoom().toDouble(), 0.5);
}

TEST_F(WindowViewTest, TheZoomKeysWorkWhileAFieldTakesTheTypingAndOnlyTheTyping)
{
    show();
    auto* field = new ui::TextField(window->rootViewController()->view());
    field->setGeometry(20, 150, 280, 31);
    field->show();
    ASSERT_TRUE(field->becomeFirstResponder());

    QTest::keyClick(view->windowHandle(), 'a');
    press(Qt::Key_Plus);
    QTest::keyClick(view->windowHandle(), 'b');
    press(Qt::Key_Minus);
    press(Qt::Key_0);

    EXPECT_EQ(field->text(), "ab");
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    EXPECT_DOUBLE_EQ(storedZoom().toDouble(), 1.0);
}

TEST_F(WindowViewTest, ResizingTheWindowSetsTheZoomThatFitsWithTheScreenCentred)
{
    show();
    const struct {
        QSize size;
        double zoom;
    } sizes[] = {
        { { 640, 960 }, 2.0 },
        { { 500, 500 }, 1.04 },
        { { 1000, 700 }, 1.45 },
        { { 100, 100 }, 0.5 },
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size.width());
        view->resize(s.size);
        EXPECT_DOUBLE_EQ(view->zoom(), s.zoom);
        // The screen sits in the middle of the window, as large as the zoom makes it.
        const QRectF shown = view->viewportTransform().mapRect(QRectF(Window::kScreen));
        EXPECT_NEAR(shown.width(), 320 * s.zoom, 1.0);
        EXPECT_NEAR(shown.center().x(), view->width() / 2.0, 1.0);
        EXPECT_NEAR(shown.center().y(), view->height() / 2.0, 1.0);
        // The defaults file is written once the window rests.
        ASSERT_EVENTUALLY_EQ(storedZoom().toDouble(), s.zoom, 5000);
    }

    // The keys go on from the zoom the window was given.
    view->resize(500, 500);
    press(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.1);
    EXPECT_EQ(view->size(), QSize(352, 528));
}

TEST_F(WindowViewTest, AWindowStartsAtTheKeptZoomAndAnythingElseKeptIsAtMostMended)
{
    const struct {
        QVariant kept;
        double zoom;
    } cases[] = {
        { 2.0, 2.0 },
        { QStringLiteral("1.5"), 1.5 },
        { QStringLiteral("large"), 1.0 },
        { 99.0, 4.0 },
        { -1.0, 0.5 },
        { QVariantList { 2.0 }, 1.0 },
        { QVariant(), 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.toString().toStdString());
        UserDefaults::standardUserDefaults().setObject(c.kept, QStringLiteral("windowZoom"));
        show();
        EXPECT_DOUBLE_EQ(view->zoom(), c.zoom);
        EXPECT_EQ(view->size(), WindowZoom::windowSize(c.zoom));
        window.reset();
    }
}

// Closing it ends the run, as the application quits with its last window: the screen it shows
// must not count as a window of its own.
TEST_F(WindowViewTest, ClosingTheViewEndsTheRun)
{
    show();
    QTimer::singleShot(0, view, &QWidget::close);
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(WindowViewTest, ATapLandsOnWhatTheZoomedScreenShowsThere)
{
    show();
    view->zoomTo(2.0);
    // The button's centre, (136, 236) in the root view, is (136, 256) on the screen.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(136 * 2, 256 * 2));
    EXPECT_EQ(taps, 1);
    // Where the button would be without the zoom is the background.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(136, 256));
    EXPECT_EQ(taps, 1);
}

// At 200% and beyond, a picture shows as an SVG renderer draws it at that scale, not as its
// one-point-per-pixel picture stretched.
TEST_F(WindowViewTest, ArtworkIsDrawnForTheScaleTheWindowShowsItAt)
{
    show();
    for (const double zoom : { 1.0, 2.0, 1.5 }) {
        view->zoomTo(zoom);
        const double scale = view->scale();
        SCOPED_TRACE(scale);
        QImage shot = view->grab().toImage();
        ASSERT_EQ(shot.size(), (QSizeF(view->size()) * view->devicePixelRatioF()).toSize());
        const QRect where(
            QPoint(qRound(20 * scale), qRound(60 * scale)), QSize(qRound(72 * scale), qRound(72 * scale)));
        const QImage shown = shot.copy(where);

        const QImage sharp = pictures::drawnByRsvg(QStringLiteral("Record-Button.png"), scale);
        ASSERT_EQ(sharp.size(), where.size());
        // The screen is white there.
        const double drawn = pictures::meanDifference(shown, pictures::over(sharp, Qt::white));
        // A picture drawn at one point per pixel and stretched is about 3.5 off.
        EXPECT_LT(drawn, 1.5);
        if (scale > 1.0) {
            const QImage stretched
                = pictures::drawnByRsvg(QStringLiteral("Record-Button.png"), 1.0)
                      .scaled(where.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_GT(pictures::meanDifference(shown, pictures::over(stretched, Qt::white)), 2 * drawn);
        }
    }
}
