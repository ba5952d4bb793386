#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One request of the control protocol: the bytes of one read as text, split at every ":" into
// fields (empty ones included). Field 0 is the command, field 1 the passcode of AUTH, HEAD and REQU.
class ControlRequest {
public:
    // Nothing when the bytes are not valid UTF-8 (a byte order mark is kept as a character).
    static std::optional<ControlRequest> decode(const QByteArray& bytes);

    const QString& text() const { return m_text; }
    int fieldCount() const { return int(m_fields.size()); }
    // "" past the last field.
    QString field(int index) const { return m_fields.value(index); }
    QString command() const { return field(0); }
    // The field, or the text, for the log: every field that may hold a passcode is masked.
    QString loggedField(int index) const;
    QString loggedText() const;

    // The text's leading decimal number after any white space and a sign, 0 when there is none;
    // numbers beyond the int range give its ends.
    static int leadingInteger(const QString& text);

private:
    QString m_text;
    QStringList m_fields;
};
