/*
 * Checks that posts reach observers by name at once, without an event loop, and that removal takes
 * effect even in the middle of a post.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversByNameToCurrentObservers)
{
    NotificationCenter center;
    int a = 0, b = 0;
    QVariantMap seenInfo;
    bool seenHasInfo = true;
    // Only the addresses of these variables serve as observer identities; their values are never
    // read.
    int tokenA, tokenB;
    center.addObserver(&tokenA, "EndOfVoice", [&](const Notification& n) {
        ++a;
        seenHasInfo = n.hasUserInfo;
    });
    center.addObserver(&tokenB, "send_recording", [&](const Notification& n) {
        ++b;
        seenInfo = n.userInfo;
    });
    center.post("EndOfVoice");
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(seenHasInfo);
    center.post("send_recording", &center, {{"api_call", "send_recording"}});
    EXPECT_EQ(b, 1);
    EXPECT_EQ(seenInfo.value("api_call").toString(), "send_recording");

    center.removeObserver(&tokenA, "EndOfVoice");
    center.post("EndOfVoice");
    EXPECT_EQ(a, 1);
    // Without a name, removal covers what this observer registered for.
    center.removeObserver(&tokenB);
    center.post("send_recording");
    EXPECT_EQ(b, 1);
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalled)
{
    NotificationCenter center;
    int first, second;
    int secondCalls = 0;
    // The test depends on observers being called in the order they were added: the first must run,
    // and remove the second, before the second's turn comes.
    center.addObserver(&first, "Shaken", [&](const Notification&) { center.removeObserver(&second); });
    center.addObserver(&second, "Shaken", [&](const Notification&) { ++secondCalls; });
    center.post("Shaken");
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(center.observerCount("Shaken"), 1);
}
