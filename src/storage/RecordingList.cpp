#include "storage/RecordingList.h"

#include "storage/PLRecordingRecord.h"
#include "storage/TextNumbers.h"

#include <algorithm>

namespace {

using Record = PLRecordingAccess::Record;

const Record& rec(const PLRecording& r)
{
    return *PLRecordingAccess::record(r);
}

// Newest first; ids break ties, higher first.
bool before(const PLRecording& a, const PLRecording& b)
{
    const Record& x = rec(a);
    const Record& y = rec(b);
    return x.timestamp != y.timestamp ? x.timestamp > y.timestamp : x.recid > y.recid;
}

} // namespace

void RecordingList::reset(QList<PLRecording> rows)
{
    if (!std::is_sorted(rows.cbegin(), rows.cend(), before))
        std::stable_sort(rows.begin(), rows.end(), before);
    m_list = std::move(rows);
    m_added = 0;
    m_byRecid.clear();
    m_byRecid.reserve(m_list.size());
    m_highestRecid = 0;
    for (const PLRecording& r : std::as_const(m_list)) {
        m_byRecid.insert(rec(r).recid, r);
        m_highestRecid = std::max(m_highestRecid, rec(r).recid);
    }
}

void RecordingList::addInFront(const PLRecording& recording)
{
    m_list.prepend(recording);
    ++m_added;
}

void RecordingList::dropAddedRecords()
{
    m_list.remove(0, m_added);
    m_added = 0;
}

qsizetype RecordingList::insertionPoint(const PLRecording& recording) const
{
    return std::lower_bound(m_list.cbegin() + m_added, m_list.cend(), recording, before) - m_list.cbegin();
}

// Records keep their place: nothing outside the store can change a record's timestamp or id.
qsizetype RecordingList::positionOf(const PLRecording& recording) const
{
    const qsizetype i = insertionPoint(recording);
    Q_ASSERT(i < m_list.size() && m_list.at(i).sharesRecordWith(recording));
    return i;
}

void RecordingList::put(const PLRecording& row)
{
    const qint64 recid = rec(row).recid;
    m_highestRecid = std::max(m_highestRecid, recid);
    const auto found = m_byRecid.constFind(recid);
    if (found == m_byRecid.constEnd()) {
        m_list.insert(insertionPoint(row), row);
        m_byRecid.insert(recid, row);
        return;
    }
    const qsizetype from = positionOf(found.value());
    m_byRecid.insert(recid, row);
    // Shift only the records between the old and the new place, by their pointers.
    const qsizetype to = insertionPoint(row);
    PLRecording* b = m_list.data();
    if (to <= from) {
        std::move_backward(b + to, b + from, b + from + 1);
        b[to] = row;
    } else {
        std::move(b + from + 1, b + to, b + from);
        b[to - 1] = row;
    }
}

void RecordingList::remove(qint64 recid)
{
    const auto found = m_byRecid.constFind(recid);
    if (found == m_byRecid.constEnd())
        return;
    m_list.remove(positionOf(found.value()));
    m_byRecid.erase(found);
}

PLRecording RecordingList::find(const QString& recidText) const
{
    for (qsizetype i = 0; i < m_added; ++i) {
        if (m_list.at(i).recid() == recidText)
            return m_list.at(i);
    }
    qint64 recid = 0;
    if (!TextNumbers::isPlainDecimal(recidText, &recid))
        return PLRecording();
    return m_byRecid.value(recid);
}
