/*
 * Turns typed search text into store criteria: criteria() puts the list from words() under the
 * "title" key.
 */
#include "library/FolderSearchText.h"

QStringList FolderSearchText::words(const QString& text)
{
    QStringList words;
    for (const QString& piece : text.split(QLatin1Char(' '))) {
        // Splitting removes only blanks, so tabs and line breaks at a piece's ends go here.
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

SearchCriteria FolderSearchText::criteria(const QString& text)
{
    return { { QStringLiteral("title"), words(text) } };
}
