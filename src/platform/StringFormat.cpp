/*
 * Builds a QString from a printf-style format and a vector of typed arguments. formatArgs() copies
 * the literal text and, for each conversion, takes the next argument, coerces it to the type that
 * conversion needs and lets snprintf format that single value. The argument's stored type is what
 * counts, so a mismatch with the format yields a converted or default value. Surplus arguments are
 * ignored.
 */
#include "platform/StringFormat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

namespace format_detail {
namespace {

// Doubles lose their fraction (2.9 gives 2), and a QString that is not a whole number gives 0.
long long asSigned(const Arg& arg)
{
    if (auto v = std::get_if<long long>(&arg)) return *v;
    if (auto v = std::get_if<unsigned long long>(&arg)) return static_cast<long long>(*v);
    if (auto v = std::get_if<double>(&arg)) return static_cast<long long>(*v);
    if (auto v = std::get_if<QString>(&arg)) return v->toLongLong();
    return 0;
}

double asDouble(const Arg& arg)
{
    if (auto v = std::get_if<double>(&arg)) return *v;
    if (auto v = std::get_if<long long>(&arg)) return static_cast<double>(*v);
    if (auto v = std::get_if<unsigned long long>(&arg)) return static_cast<double>(*v);
    if (auto v = std::get_if<QString>(&arg)) return v->toDouble();
    return 0.0;
}

QString asText(const Arg& arg)
{
    if (auto v = std::get_if<QString>(&arg)) return *v;
    if (auto v = std::get_if<const char*>(&arg)) return *v ? QString::fromUtf8(*v) : QStringLiteral("(null)");
    if (auto v = std::get_if<long long>(&arg)) return QString::number(*v);
    if (auto v = std::get_if<unsigned long long>(&arg)) return QString::number(*v);
    if (auto v = std::get_if<double>(&arg)) return QString::number(*v);
    return QStringLiteral("(null)");
}

// The fixed texts ("%.1fs", "%f %f,") always use a decimal point, whatever the user's locale, which
// Qt hands to the C library at start-up.
class CNumericLocale
{
public:
    // uselocale() affects the calling thread alone, so other threads keep their locale while this
    // object lives. The C locale is created once and kept for the whole run.
    CNumericLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        m_previous = uselocale(c);
    }
    ~CNumericLocale() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

QString printfOne(const std::string& spec, auto value)
{
    CNumericLocale cLocale;
    char buffer[512];
    // snprintf returns the length the full text needs, without the terminator. A result of 600
    // does not fit in 512 bytes, so the value is formatted again into 601.
    int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buffer) return QString::fromUtf8(buffer, n);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    return QString::fromUtf8(big.data(), n);
}

} // namespace

QString formatArgs(std::string_view format, const std::vector<Arg>& args)
{
    QString out;
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out += QString::fromUtf8(format.data() + i, static_cast<qsizetype>(format.size() - i));
            break;
        }
        out += QString::fromUtf8(format.data() + i, static_cast<qsizetype>(percent - i));
        size_t j = percent + 1;
        if (j < format.size() && format[j] == '%') {
            out += QLatin1Char('%');
            i = j + 1;
            continue;
        }
        // flags, width, precision
        std::string spec = "%";
        // For "%-8.2f" this gathers "%-8.2"; the conversion letter is added back below.
        while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos)
            spec += format[j++];
        // length modifiers are dropped: the argument's own type decides
        while (j < format.size() && std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            ++j;
        if (j >= format.size()) {
            // A format that ends inside a specifier, such as "%5", has that tail copied as it
            // stands.
            out += QString::fromUtf8(format.data() + percent, static_cast<qsizetype>(format.size() - percent));
            break;
        }
        const char conversion = format[j];
        i = j + 1;
        // Used when the arguments run out: a null text, which comes out as 0 in integer
        // conversions and as (null) in text.
        static const Arg missing = static_cast<const char*>(nullptr);
        const Arg& arg = next < args.size() ? args[next] : missing;
        ++next;
        switch (conversion) {
        case 'd': case 'i':
            out += printfOne(spec + "lld", asSigned(arg));
            break;
        case 'u': case 'x': case 'X': case 'o':
            // Large unsigned values survive the detour through the signed type, since both casts
            // keep the 64 bits.
            out += printfOne(spec + "ll" + conversion, static_cast<unsigned long long>(asSigned(arg)));
            break;
        case 'c':
            out += printfOne(spec + "c", static_cast<int>(asSigned(arg)));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            out += printfOne(spec + conversion, asDouble(arg));
            break;
        case 'p':
            out += printfOne("%p", std::holds_alternative<const void*>(arg) ? std::get<const void*>(arg) : nullptr);
            break;
        case 's': case '@': default: {
            QString text = asText(arg);
            // Without flags, width or precision there is nothing to pad or cut, so the text skips
            // snprintf. Unlisted conversion letters also end up here as text.
            if (spec.size() > 1)
                out += printfOne(spec + "s", text.toUtf8().constData());
            else
                out += text;
            break;
        }
        }
    }
    return out;
}

} // namespace format_detail
