#pragma once

#include "ui/Animation.h"
#include "ui/Window.h"

#include "QtPrinters.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

// A shown phone window per test, with instant animations unless a test turns them back on.
class UiTest : public ::testing::Test {
protected:
    UiTest()
    {
        ui::Animation::setInstant(true);
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    ~UiTest() override { ui::Animation::setInstant(true); }

    TempHome home;
    std::unique_ptr<ui::Window> window;
};
