#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// One whole (unfolded) content line of a vCard, such as `item1.EMAIL;TYPE=home:ann@example.org`:
// its value decoded as the line's parameters say (QUOTED-PRINTABLE, CHARSET) and with its
// backslash escapes resolved.
class VCardValue {
public:
    explicit VCardValue(QByteArrayView line);

    // False for a line without the colon that starts the value.
    bool isValid() const { return m_valid; }
    bool isQuotedPrintable() const { return m_quotedPrintable; }

    QString text() const;
    // The text of value bytes that need no decoding: UTF-8, or Latin-1 from an old writer.
    static QString plainText(QByteArrayView bytes);
    // Whether such bytes trim to nothing, as a decoded text is trimmed: white space beyond blanks
    // counts too (a form feed, a no-break space).
    static bool isBlank(QByteArrayView bytes);
    // Where a line's value starts: after its first colon outside double quotes (a quoted
    // parameter value may hold a colon of its own); -1 for a line without one.
    static qsizetype valueStart(QByteArrayView line);
    // The parts of a structured value (N: family; given; additional; prefixes; suffixes), each
    // with its list of values joined by a blank.
    QStringList components() const;

private:
    QString decoded() const;

    QByteArrayView m_value;
    QByteArrayView m_charset;
    bool m_valid = false;
    bool m_quotedPrintable = false;
};
