/*
 * Both functions walk the text once, one character at a time, and append to an output reserved at
 * the input's size. They share appendForAttribute as the markup layer; the script function applies
 * JavaScript escapes first and lays the markup layer over them, the reverse of the order in which
 * a browser undoes them.
 */
#include "sync/WebEscape.h"

namespace {

// For a double-quoted attribute; an apostrophe needs nothing there.
void appendForAttribute(QString& out, QChar c)
{
    switch (c.unicode()) {
    case '&':
        out += QLatin1String("&amp;");
        break;
    case '<':
        out += QLatin1String("&lt;");
        break;
    case '>':
        out += QLatin1String("&gt;");
        break;
    case '"':
        out += QLatin1String("&quot;");
        break;
    default:
        out += c;
    }
}

void appendForAttribute(QString& out, QLatin1String text)
{
    for (QChar c : text)
        appendForAttribute(out, c);
}

} // namespace

// Call it once per text: the ampersands it writes are not escaped again here, but a second call
// would turn "&lt;" into "&amp;lt;".
QString htmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1String("&#39;");
        else
            appendForAttribute(out, c);
    }
    return out;
}

QString scriptArgumentEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        // The script escape \" still holds a quote that would end the attribute, so it passes
        // through the markup layer too and comes out as \&quot;.
        case '"':
            appendForAttribute(out, QLatin1String("\\\""));
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '%':
            out += QLatin1String("\\x25");
            break;
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        // Looks one character ahead but consumes only the "<": "</b" becomes "&lt;\/b", with the
        // slash added by the next round.
        case '<':
            appendForAttribute(
                out, QLatin1String(i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/') ? "<\\" : "<"));
            break;
        default:
            // An address loses its tabs and line breaks before it runs; \xHH survives that.
            if (c < 0x20 || c == 0x7f)
                out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
            else
                appendForAttribute(out, QChar(c));
        }
    }
    return out;
}
