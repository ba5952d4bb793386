#pragma once

#include "platform/StringFormat.h"

#include <QString>

#include <functional>

// The application's log: fixed texts with printf-style arguments, no level and no prefix, one line
// each on standard error. Safe from any thread.
class Log
{
public:
    using Sink = std::function<void(const QString&)>;

    template <typename... Args>
    static void write(std::string_view format, const Args&... args)
    {
        line(stringWithFormat(format, args...));
    }

    // The text exactly as formatted; a line break is added on output unless it ends in one.
    static void line(const QString& text);

    // Replaces standard error as the destination (tests); an empty sink restores it.
    static void setSink(Sink sink);
};
