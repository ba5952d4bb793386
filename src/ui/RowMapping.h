#pragma once

#include "ui/IndexPath.h"

#include <QList>

#include <optional>

namespace ui {

// Where the rows (or sections) of a table go in one update: deletions are counted in the old
// numbering, insertions in the new one, as the table's callers give them.
class RowMapping {
public:
    // For each old index, its new index or -1 when it was deleted; nothing when the counts do not
    // add up (newCount must be oldCount - deleted + inserted, every index in range, none twice).
    static std::optional<QList<int>> map(
        int oldCount, const QList<int>& deleted, const QList<int>& inserted, int newCount);
    // An index's new value after the row at from is moved to to.
    static int afterMove(int index, int from, int to);

    // Where each row of a table goes in one update of rows and sections.
    struct Paths {
        QList<int> sections;
        QList<QList<int>> rows;
        // The old row's new place, or an invalid path when it (or its section) was deleted.
        IndexPath operator()(const IndexPath& old) const;
    };
    // From the row counts of each section before and after; nothing when they do not add up.
    static std::optional<Paths> mapPaths(const QList<int>& oldRows, const QList<int>& newRows,
        const QList<IndexPath>& deletedRows, const QList<IndexPath>& insertedRows,
        const QList<int>& deletedSections, const QList<int>& insertedSections);
};

} // namespace ui
