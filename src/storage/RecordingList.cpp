/*
 * Keeps m_added unsorted records in front, then the rows in strict order, which the binary
 * searches rely on. An id index points at the records of the sorted part, so a row is found by
 * going from its id to its record and then searching for that record's place. List and index must
 * change together.
 */
#include "storage/RecordingList.h"

#include "storage/PLRecordingRecord.h"
#include "storage/TextNumbers.h"

#include <algorithm>

namespace {

using Record = PLRecordingAccess::Record;

const Record* rec(const PLRecording& r) { return PLRecordingAccess::record(r); }

// Newest first; ids break ties, higher first.
bool before(const Record* x, const Record* y)
{
    return x->timestamp != y->timestamp ? x->timestamp > y->timestamp : x->recid > y->recid;
}

bool recordBefore(const PLRecording& a, const PLRecording& b) { return before(rec(a), rec(b)); }

} // namespace

void RecordingList::reset(QList<PLRecording> rows)
{
    if (!std::is_sorted(rows.cbegin(), rows.cend(), recordBefore))
        std::stable_sort(rows.begin(), rows.end(), recordBefore);
    m_list = std::move(rows);
    m_added = 0;
    m_byRecid.clear();
    m_byRecid.reserve(m_list.size());
    m_highestRecid = 0;
    for (const PLRecording& r : std::as_const(m_list)) {
        m_byRecid.insert(rec(r)->recid, rec(r));
        m_highestRecid = std::max(m_highestRecid, rec(r)->recid);
    }
}

// Not entered in the index, so put() of a row with the same id would list it twice;
// dropAddedRecords() has to come first.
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

qsizetype RecordingList::insertionPoint(const Record* record) const
{
    // The search skips the unordered front: with one added record before rows stamped 30, 20 and
    // 10, a key of 25 gives index 2.
    const auto at = std::lower_bound(m_list.cbegin() + m_added, m_list.cend(), record,
                                     [](const PLRecording& r, const Record* key) { return before(rec(r), key); });
    return at - m_list.cbegin();
}

// Records keep their place: nothing outside the store can change a record's timestamp or id.
qsizetype RecordingList::positionOf(const Record* record) const
{
    const qsizetype i = insertionPoint(record);
    Q_ASSERT(i < m_list.size() && rec(m_list.at(i)) == record);
    return i;
}

void RecordingList::put(const PLRecording& row)
{
    const Record* record = rec(row);
    m_highestRecid = std::max(m_highestRecid, record->recid);
    const auto found = m_byRecid.find(record->recid);
    if (found == m_byRecid.end()) {
        m_list.insert(insertionPoint(record), row);
        m_byRecid.insert(record->recid, record);
        return;
    }
    // Searched by the old record's key, so this must come before the index takes the new record.
    const qsizetype from = positionOf(found.value());
    found.value() = record;
    // Shift only the records between the old and the new place, by their pointers.
    const qsizetype to = insertionPoint(record);
    PLRecording* b = m_list.data();
    // From 5 to 2, places 2 to 4 move up one; an unchanged key gives to == from and shifts
    // nothing.
    if (to <= from) {
        std::move_backward(b + to, b + from, b + from + 1);
        b[to] = row;
    } else {
        // The insertion point still counts the old entry: from 2 to 5, places 3 and 4 move down
        // and the row lands at 4.
        std::move(b + from + 1, b + to, b + from);
        b[to - 1] = row;
    }
}

// An unknown id is ignored, and m_highestRecid does not go down.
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
    const auto found = m_byRecid.constFind(recid);
    return found == m_byRecid.constEnd() ? PLRecording() : m_list.at(positionOf(found.value()));
}
