#pragma once

#include "storage/PLRecordingsDataModel.h"

#include <QString>
#include <QStringList>

// What the search bar of a folder's contents asks the store for: the words of the typed text.
class FolderSearchText {
public:
    // The text split at every single blank, each piece trimmed of blanks and line breaks, the
    // pieces left empty dropped: "  " has no words, "a  b" the two words "a" and "b".
    static QStringList words(const QString& text);
    // {"title": the words}; an empty list when there are none.
    static SearchCriteria criteria(const QString& text);
};
