#include "storage/FolderSelection.h"

#include "storage/FolderRecord.h"
#include "storage/PLRecordingRecord.h"
#include "storage/RecordingRowReader.h"
#include "storage/RecordingsSchema.h"
#include "storage/TextNumbers.h"

#include <cmath>

namespace {

struct Condition {
    QStringList tests;
    QStringList parameters;
};

QString containing(const QString& text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The criteria's words, each a LIKE test on its column. Only real columns of the table are named
// in the statement, and always by our own spelling, never by the key's text.
Condition wordTests(const QVariantMap& criteria)
{
    Condition c;
    for (auto it = criteria.constBegin(); it != criteria.constEnd(); ++it) {
        const char* column = nullptr;
        for (const char* known : RecordingsSchema::kColumns) {
            if (it.key() == QLatin1String(known))
                column = known;
        }
        if (!column)
            continue;
        for (const QString& word : it.value().toStringList()) {
            if (word.isEmpty())
                continue;
            c.tests.append(QLatin1String(column) + QLatin1String(" LIKE ?"));
            c.parameters.append(containing(word));
        }
    }
    return c;
}

RecordingSelection read(const QString& condition, const QStringList& parameters)
{
    RecordingSelection s;
    s.readsDatabase = true;
    s.sql = QStringLiteral("SELECT %1 FROM recordings")
                .arg(QLatin1String(RecordingRowReader::kSelectionColumns));
    if (!condition.isEmpty())
        s.sql += QLatin1String(" WHERE ") + condition;
    // Ids order equal timestamps the same way as the in-memory list.
    s.sql += QLatin1String(" ORDER BY timestamp DESC, recid DESC");
    s.parameters = parameters;
    return s;
}

// The word tests joined by AND, then the group in parentheses, or either alone.
RecordingSelection readWithGroup(
    const Condition& words, const QString& group, const QStringList& groupParameters)
{
    QString condition = words.tests.join(QLatin1String(" AND "));
    if (!group.isEmpty())
        condition
            = condition.isEmpty() ? group : condition + QLatin1String(" AND (") + group + QLatin1Char(')');
    return read(condition, words.parameters + groupParameters);
}

bool isInside(const LocationCircle& circle, double latitude, double longitude)
{
    // distanceTo() gives 0 for a coordinate off the globe; such a point is inside no circle.
    const QGeoCoordinate point(latitude, longitude);
    if (!circle.valid || !circle.centre.isValid() || !point.isValid())
        return false;
    return circle.radius >= circle.centre.distanceTo(point);
}

} // namespace

RecordingSelection FolderSelection::plain(const QString& folderName, const QVariantMap& criteria)
{
    const Condition words = wordTests(criteria);
    if (words.tests.isEmpty()) {
        RecordingSelection s;
        s.folderName = folderName;
        return s;
    }
    if (folderName == kAllRecordings)
        return read(words.tests.join(QLatin1String(" AND ")), words.parameters);
    return read(QLatin1String("folder_id = ? AND ") + words.tests.join(QLatin1String(" AND ")),
        QStringList { folderName } + words.parameters);
}

RecordingSelection FolderSelection::keyword(const QStringList& keywords, const QVariantMap& criteria)
{
    QStringList tests;
    QStringList parameters;
    for (const QString& keyword : keywords) {
        if (keyword.isEmpty())
            continue;
        tests.append(QStringLiteral("title LIKE ?"));
        parameters.append(containing(keyword));
    }
    return readWithGroup(wordTests(criteria), tests.join(QLatin1String(" OR ")), parameters);
}

RecordingSelection FolderSelection::location(const QStringList& smartfilter, const QVariantMap& criteria,
    const QList<PLRecording>& recordings, bool metric)
{
    // The recordings inside the circle are named by id, all in one parameter (a JSON array), so
    // that any number of them stays within SQLite's limit on parameters.
    const LocationCircle c = circle(smartfilter, metric);
    // A degree of latitude is more than 110 km along the surface on any model of the Earth, so a
    // recording outside this band of latitudes cannot be inside; the band spares most of the
    // distance computations.
    const double band = c.radius / 110000.0;
    const double latitude = c.centre.latitude();
    QString ids = QStringLiteral("[");
    if (c.valid) {
        for (const PLRecording& recording : recordings) {
            const PLRecordingAccess::Record* r = PLRecordingAccess::record(recording);
            if (std::abs(r->latitudeValue - latitude) > band
                || !isInside(c, r->latitudeValue, r->longitudeValue))
                continue;
            if (ids.size() > 1)
                ids += QLatin1Char(',');
            ids += QString::number(r->recid);
        }
    }
    ids += QLatin1Char(']');
    return readWithGroup(wordTests(criteria), QStringLiteral("recid IN (SELECT value FROM json_each(?))"),
        QStringList { ids });
}

LocationCircle FolderSelection::circle(const QStringList& smartfilter, bool metric)
{
    LocationCircle c;
    const qsizetype n = smartfilter.size();
    if (n != 3 && n != 4)
        return c;
    const qsizetype first = n - 3; // the large-unit count is there only with four entries
    const qint64 large = n == 4 ? TextNumbers::integerValue(smartfilter[0]) : 0;
    const qint64 small = TextNumbers::integerValue(smartfilter[first]);
    const double longitude = TextNumbers::numberValue(smartfilter[first + 1]);
    const double latitude = TextNumbers::numberValue(smartfilter[first + 2]);
    c.valid = true;
    c.centre = QGeoCoordinate(latitude, longitude);
    // Feet to metres by the single-precision value of 3.28084.
    c.radius = metric ? static_cast<double>(large * 1000 + small)
                      : static_cast<double>(large * 5280 + small) / 3.2808399200439453;
    return c;
}
