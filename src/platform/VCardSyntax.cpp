/*
 * Scans line by line, remembering the last physical line and the last one that began a property,
 * to find a BEGIN:VCARD that can start a part.
 */
#include "platform/VCardSyntax.h"

#include <optional>

namespace vcard {

qsizetype nextCut(QByteArrayView text, qsizetype from)
{
    Lines lines(text.sliced(from));
    // The line cut into, whose start is not known.
    lines.next();
    std::optional<Span> before;
    std::optional<Span> property;
    while (!lines.atEnd()) {
        const Span line = lines.next();
        const bool continues = !line.isEmpty() && (line.begin[0] == ' ' || line.begin[0] == '\t');
        // Until a whole line and a property have been seen, what a BEGIN follows is unknown, so it
        // is passed over.
        const bool safe = before && (before->isEmpty() || before->end[-1] != '=') && property
            && nameOf(*property) != Name::Agent;
        if (safe && !continues && nameOf(line) == Name::Begin && isVCardMarker(line))
            return line.begin - text.data();
        before = line;
        // Folded and empty lines keep the property, so a BEGIN after a folded AGENT is still
        // refused.
        if (!line.isEmpty() && !continues)
            property = line;
    }
    return text.size();
}

} // namespace vcard
