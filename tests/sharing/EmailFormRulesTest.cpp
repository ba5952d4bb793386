/*
 * Runs tables of texts through the rules behind the e-mail form, without a screen: which part of
 * the To field is being typed, what the field becomes when an address is chosen, which message a
 * check gives, and which reply counts as a send. The two RecipientsText rules cut the text
 * differently, one at a comma with a blank and the other at a comma alone, and the tables pin this
 * down.
 */
#include "platform/NotificationCenter.h"
#include "sharing/EmailFormChecks.h"
#include "sharing/RecipientsText.h"

#include <gtest/gtest.h>

TEST(RecipientsText, TheTypedAddressIsThePieceAfterTheLastCommaAndBlank)
{
    const struct {
        const char* text;
        const char* typed;
    } cases[] = {
        { "", "" },
        { "a", "a" },
        { "ab", "ab" },
        { "ann@a.example, ", "" },
        { "ann@a.example, bo", "bo" },
        { "ann@a.example,bo", "ann@a.example,bo" },
        { "ann@a.example, bob@b.example, c", "c" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecipientsText::typedAddress(c.text), c.typed) << c.text;
}

TEST(RecipientsText, AChosenAddressReplacesThePieceAfterTheLastComma)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        { "", "bob@b.example, " },
        { "bo", "bob@b.example, " },
        { "ann@a.example, bo", "ann@a.example, bob@b.example, " },
        { "ann@a.example,bo", "ann@a.example, bob@b.example, " },
        { "ann@a.example, ", "ann@a.example, bob@b.example, " },
        // Each earlier piece keeps the blank after its comma, and gets ", " of its own.
        { "ann@a.example, cy@c.example, bo", "ann@a.example,  cy@c.example, bob@b.example, " },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecipientsText::withChosenAddress(c.text, "bob@b.example"), c.result) << c.text;
}

TEST(EmailFormChecks, TheFirstFailingCheckGivesTheMessage)
{
    // To is looked at first, so "x" with "y" gives the message about To. "@" alone passes, and so
    // does a piece without one after a good address.
    const struct {
        const char* to;
        const char* from;
        const char* message;
    } cases[] = {
        { "", "", "Please enter an email address." },
        { "", "me@m.example", "Please enter an email address." },
        { "x", "y", "Please enter a valid email address." },
        { "ann@a.example", "", "Please enter a valid from email address." },
        { "ann@a.example", "me", "Please enter a valid from email address." },
        { "ann@a.example, bo", "me@m.example", nullptr },
        { "@", "@", nullptr },
    };
    for (const auto& c : cases) {
        const QString problem = EmailFormChecks::problem(c.to, c.from);
        // A pass is a null string, not merely an empty one.
        if (c.message)
            EXPECT_EQ(problem, c.message) << c.to << " / " << c.from;
        else
            EXPECT_TRUE(problem.isNull()) << c.to << " / " << c.from;
    }
}

TEST(EmailFormChecks, OnlyAnAuthenticatedReplyToTheCallIsASend)
{
    // An invalid QVariant leaves its key out, which is how a reply without an api_call is made.
    const auto reply = [](const QVariant& apiCall, const QVariant& status) {
        Notification n { "send_recording", nullptr, {}, true };
        if (apiCall.isValid())
            n.userInfo.insert("api_call", apiCall);
        if (status.isValid())
            n.userInfo.insert("status", status);
        return n;
    };
    const QVariantMap authenticated { { "authenticated", "1" } };
    EXPECT_TRUE(EmailFormChecks::isSent(reply("send_recording", authenticated)));
    EXPECT_FALSE(EmailFormChecks::isSent(reply("send_recording", QVariantMap { { "authenticated", "0" } })));
    EXPECT_FALSE(EmailFormChecks::isSent(reply("send_recording", QVariantMap())));
    EXPECT_FALSE(EmailFormChecks::isSent(reply("send_recording", "1")));
    EXPECT_FALSE(EmailFormChecks::isSent(reply("log_usage_info", authenticated)));
    EXPECT_FALSE(EmailFormChecks::isSent(reply(QVariant(), authenticated)));
    EXPECT_FALSE(EmailFormChecks::isSent(Notification { "send_recording", nullptr, {}, false }));
}
