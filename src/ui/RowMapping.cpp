#include "ui/RowMapping.h"

#include <QSet>

namespace ui {

namespace {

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

QList<int> RowMapping::forMove(int count, int from, int to)
{
    QList<int> result(count);
    for (int i = 0; i < count; ++i) {
        int n = i;
        if (i == from)
            n = to;
        else if (from < to && i > from && i <= to)
            n = i - 1;
        else if (to < from && i >= to && i < from)
            n = i + 1;
        result[i] = n;
    }
    return result;
}

} // namespace ui
