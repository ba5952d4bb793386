#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits while serving the event loop, as Qt Test's QTRY_ macros do, and fails the GoogleTest test
// when the time runs out. A failed QTRY_ reports to Qt Test, which nobody hears here: it only
// returned from the test, which then passed.
#define ASSERT_EVENTUALLY(condition, ms)                                                                     \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, ms))                                        \
        << "still false after " << (ms) << " ms: " #condition

#define ASSERT_EVENTUALLY_EQ(actual, expected, ms)                                                           \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return bool((actual) == (expected)); }, ms);                             \
        ASSERT_EQ(actual, expected) << "after " << (ms) << " ms";                                            \
    } while (false)
