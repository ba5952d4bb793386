#pragma once

#include <QString>

#include <optional>

// A query value with its percent escapes decoded as UTF-8, every escape included; "+" stays "+".
// None when a "%" is not followed by two hexadecimal digits or the bytes are not UTF-8.
std::optional<QString> percentDecodedUtf8(const QString& text);
