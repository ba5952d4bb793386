#pragma once

#include <QString>

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// printf-style formatting in which "%@" takes a QString, as the application's fixed texts use it
// ("%d.caf", "Folder '%@' already exists, ..."). Each conversion takes the next argument; a
// numeric argument is converted to what the conversion asks for, so "%d" with a double truncates.
namespace format_detail {

using Arg = std::variant<long long, unsigned long long, double, const char*, QString, const void*>;

template <typename T>
Arg toArg(const T& value)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, QString>)
        return value;
    else if constexpr (std::is_same_v<D, bool>)
        return static_cast<long long>(value);
    else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>)
        return static_cast<long long>(value);
    else if constexpr (std::is_integral_v<D>)
        return static_cast<unsigned long long>(value);
    else if constexpr (std::is_enum_v<D>)
        return static_cast<long long>(value);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<double>(value);
    else if constexpr (std::is_convertible_v<D, const char*>)
        return static_cast<const char*>(value);
    else if constexpr (std::is_pointer_v<D>)
        return static_cast<const void*>(value);
    else
        static_assert(sizeof(D) == 0, "unsupported format argument");
}

QString formatArgs(std::string_view format, const std::vector<Arg>& args);

} // namespace format_detail

template <typename... Args>
QString stringWithFormat(std::string_view format, const Args&... args)
{
    return format_detail::formatArgs(format, {format_detail::toArg(args)...});
}
