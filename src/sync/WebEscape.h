#pragma once

#include <QString>

// Names and titles go into the browser pages' markup, and a title can come from any computer on
// the network ("/set_media"), so each is escaped for the place it lands in. A text without any of
// the characters named below comes back unchanged.

// Text between tags or in a double-quoted attribute: & < > " and ' as character references.
QString htmlEscaped(const QString& text);

// The argument of href="javascript:displayFolder('...')": a JavaScript string between
// apostrophes (backslash, apostrophe, quote, line breaks, other control characters and "</"
// escaped), with "%" written as \x25, since a javascript: address is percent-decoded before it
// runs, and then made safe for the double-quoted attribute (& < > and the quote). An apostrophe
// therefore stays as \' in the markup.
QString scriptArgumentEscaped(const QString& text);
