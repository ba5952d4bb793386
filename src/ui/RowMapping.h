#pragma once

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
    // For each old index, its new index after the row at from is moved to to.
    static QList<int> forMove(int count, int from, int to);
};

} // namespace ui
