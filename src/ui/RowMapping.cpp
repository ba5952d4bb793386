/*
 * Works out where old indexes land after an update, without touching a table. map() does the
 * counting for one list; mapPaths() runs it once over the sections and then once over the rows of
 * each section that survives. The Paths it returns is then called like a function to translate
 * single paths. Input that does not add up yields nullopt.
 */
#include "ui/RowMapping.h"

#include <QSet>

namespace ui {

namespace {

// A repeated index has to fail here: map() would drop the row once but subtract it twice from the
// count.
bool validSet(const QList<int>& indexes, int count)
{
    QSet<int> seen;
    for (int i : indexes) {
        if (i < 0 || i >= count || seen.contains(i))
            return false;
        seen.insert(i);
    }
    return true;
}

} // namespace

std::optional<QList<int>> RowMapping::map(
    int oldCount, const QList<int>& deleted, const QList<int>& inserted, int newCount)
{
    if (oldCount < 0 || newCount < 0 || !validSet(deleted, oldCount) || !validSet(inserted, newCount)
        || newCount != oldCount - deleted.size() + inserted.size())
        return std::nullopt;
    const QSet<int> gone(deleted.cbegin(), deleted.cend());
    const QSet<int> fresh(inserted.cbegin(), inserted.cend());
    QList<int> result(oldCount, -1);
    // Survivors keep their order and take the new slots that no insertion claims. With four old
    // rows, 1 deleted and 0 inserted, old 0 skips to 1, old 1 stays -1, and old 2 and 3 keep their
    // numbers.
    int next = 0;
    for (int old = 0; old < oldCount; ++old) {
        if (gone.contains(old))
            continue;
        while (fresh.contains(next))
            ++next;
        result[old] = next++;
    }
    return result;
}

// Only indexes between the two ends shift, by one towards the gap. Moving 1 to 3 sends 2 to 1 and
// 3 to 2.
int RowMapping::afterMove(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (to < from && index >= to && index < from)
        return index + 1;
    return index;
}

IndexPath RowMapping::Paths::operator()(const IndexPath& old) const
{
    if (!old.isValid() || old.section >= sections.size())
        return {};
    const int section = sections[old.section];
    if (section < 0 || old.row >= rows[old.section].size())
        return {};
    const int row = rows[old.section][old.row];
    return row < 0 ? IndexPath {} : IndexPath::forRow(row, section);
}

std::optional<RowMapping::Paths> RowMapping::mapPaths(const QList<int>& oldRows, const QList<int>& newRows,
    const QList<IndexPath>& deletedRows, const QList<IndexPath>& insertedRows,
    const QList<int>& deletedSections, const QList<int>& insertedSections)
{
    const int oldSections = static_cast<int>(oldRows.size());
    const int newSections = static_cast<int>(newRows.size());
    // The section numbers are checked up front because the loops below only pick out matching
    // ones; a path with a bad section would be dropped silently.
    for (const IndexPath& p : deletedRows) {
        if (p.section < 0 || p.section >= oldSections)
            return std::nullopt;
    }
    for (const IndexPath& p : insertedRows) {
        if (p.section < 0 || p.section >= newSections)
            return std::nullopt;
    }
    const auto sections = map(oldSections, deletedSections, insertedSections, newSections);
    if (!sections)
        return std::nullopt;
    Paths paths { *sections, QList<QList<int>>(oldSections) };
    for (int s = 0; s < oldSections; ++s) {
        const int ns = paths.sections[s];
        // A deleted section keeps an empty row list, and its -1 makes a lookup return an invalid
        // path.
        if (ns < 0)
            continue;
        QList<int> gone, fresh;
        for (const IndexPath& p : deletedRows) {
            if (p.section == s)
                gone.append(p.row);
        }
        // Insertions use the new numbering, so they are matched against ns and not s.
        for (const IndexPath& p : insertedRows) {
            if (p.section == ns)
                fresh.append(p.row);
        }
        const auto rows = map(oldRows[s], gone, fresh, newRows[ns]);
        if (!rows)
            return std::nullopt;
        paths.rows[s] = *rows;
    }
    return paths;
}

} // namespace ui
