/*
 * Pins down how a control request is read and what of it may reach the log, and how passcodes are
 * drawn and written. Requests are decoded from strict UTF-8 and split at colons; the logged form
 * replaces passcodes with four asterisks, whatever their length. The tables hold the odd inputs,
 * so a change in parsing shows up as a named case.
 */
#include "sync/ControlRequest.h"
#include "sync/SyncPasscode.h"

#include <QSet>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ControlRequest, TheLeadingIntegerOfAText)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "4 2" gives 4 and "0x2A" gives 0. Values out of range are clamped, not wrapped.
    const std::pair<const char*, int> cases[] = {
        { "42", 42 },
        { "0042", 42 },
        { "  42", 42 },
        { "+42", 42 },
        { "-42", -42 },
        { "42abc", 42 },
        { "4 2", 4 },
        { "", 0 },
        { "abc", 0 },
        { "0x2A", 0 },
        { "99999999999", INT_MAX },
        { "-99999999999", INT_MIN },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ControlRequest::leadingInteger(text), value) << text;
}

TEST(ControlRequest, FieldsAndTheLoggedText)
{
    struct Case {
        QByteArray bytes;
        int fields;
        QString logged;
    };
    // The count is the colons plus one, and an empty field 1 stays empty.
    // "HEAD:0042:u1REQU:0042:u1" splits into HEAD, 0042, u1REQU, 0042, u1: field 2 contains a
    // command name, so field 3 is masked as well as field 1.
    const Case cases[] = {
        { "AUTH:0042:u1:Office:Mac", 5, "AUTH:****:u1:Office:Mac" },
        { "HEAD:12345678:u1", 3, "HEAD:****:u1" },
        { "REQU::u1", 3, "REQU::u1" },
        { "HEAD", 1, "HEAD" },
        { "::", 3, "::" },
        { "NOPE:1234", 2, "NOPE:****" },
        { "x", 1, "x" },
        // Whatever the command looks like, field 1 may be a passcode.
        { "head:1234:u1", 3, "head:****:u1" },
        { "auth:1234:u1:Desk", 4, "auth:****:u1:Desk" },
        // A text from UTF-8 would lose its leading byte order mark.
        { "\xef\xbb\xbfHEAD:1234:u1", 3, QStringLiteral("\uFEFFHEAD:****:u1") },
        // Requests that run together: the field after one holding a command name, in any case.
        { "HEAD:0042:u1REQU:0042:u1", 5, "HEAD:****:u1REQU:****:u1" },
        { "HEAD:0042:u1\r\nhead:0042:u1\r\n", 5, "HEAD:****:u1\r\nhead:****:u1\r\n" },
        { "REQU:0042:u1 \xef\xbb\xbfHEAD :0042:u1", 5, "REQU:****:u1 \xef\xbb\xbfHEAD :****:u1" },
        { "AUTH:0042:u1AUTH:0042:u1:Desk", 6, "AUTH:****:u1AUTH:****:u1:Desk" },
        { "HEADREQU:0042:u1", 3, "HEADREQU:****:u1" },
    };
    for (const Case& c : cases) {
        const auto request = ControlRequest::decode(c.bytes);
        ASSERT_TRUE(request) << c.bytes.toStdString();
        EXPECT_EQ(request->fieldCount(), c.fields) << c.bytes.toStdString();
        EXPECT_EQ(request->loggedText(), c.logged) << c.bytes.toStdString();
    }
    // Field 3 is the second passcode here, but the plain text "Desk" in the request below, so
    // masking can't go by position alone.
    EXPECT_EQ(ControlRequest::decode("AUTH:0042:u1AUTH:0042:u1:Desk")->loggedField(3), "****")
        << "the Library ID line of an AUTH that ran into another";
    EXPECT_EQ(ControlRequest::decode("AUTH:0042:u1:Desk")->loggedField(3), "Desk");
    EXPECT_FALSE(ControlRequest::decode("HEAD:\xc0\xaf")) << "an overlong form is not UTF-8";
    EXPECT_FALSE(ControlRequest::decode("HEAD:\xed\xa0\x80")) << "nor is a surrogate";
    EXPECT_FALSE(ControlRequest::decode("HEAD:0042:u1\xe2\x82")) << "nor a character cut off at the end";
    EXPECT_EQ(ControlRequest::decode("AUTH:\xc3\xa9")->field(1), QString::fromUtf8("é"));
}

TEST(SyncPasscode, FourDigitsFromTheSystemsGenerator)
{
    EXPECT_EQ(SyncPasscode::format(42), "0042");
    EXPECT_EQ(SyncPasscode::format(7), "0007");
    EXPECT_EQ(SyncPasscode::format(9999), "9999");
    // Drawn within the same second, which gave one passcode when the generator was seeded with the time.
    QSet<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int passcode = SyncPasscode::generatePasscode();
        // Zero is never drawn, and 9999 is the largest value that fits four digits.
        ASSERT_GE(passcode, 1);
        ASSERT_LE(passcode, 9999);
        seen.insert(passcode);
    }
    // Some repeats are expected: 200 draws from 9999 values make about two equal pairs on average.
    // The bound leaves ample room for chance, yet fails a generator that keeps returning the same
    // few values.
    EXPECT_GT(seen.size(), 150);
}

} // namespace
