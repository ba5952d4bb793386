#pragma once

#include <QString>

// The To: text of the e-mail screen: addresses separated by ", ", the last one being typed.
class RecipientsText {
public:
    // The piece after the last ", ": the address being typed ("" after a trailing ", ").
    static QString typedAddress(const QString& recipients);
    // The text with its last piece (after the last ",") replaced by the chosen address, each
    // earlier piece kept as it is, and every piece followed by ", ".
    static QString withChosenAddress(const QString& recipients, const QString& address);
};
