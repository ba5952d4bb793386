#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

// A folder record {"name", "type", "smartfilter", "search_param"}, shared: the folder list and the
// screen showing the folder hold the same object, so a change by one is seen by the other.
using FolderRecord = std::shared_ptr<QVariantMap>;
using FolderList = QList<FolderRecord>;

inline FolderRecord makeFolderRecord(const QVariantMap& values)
{
    return std::make_shared<QVariantMap>(values);
}

// The folder types a record's "type" holds.
inline const QString kFolderTypeStandard = QStringLiteral("Standard");
inline const QString kFolderTypeSmartLocation = QStringLiteral("Smart Location");
inline const QString kFolderTypeSmartKeyword = QStringLiteral("Smart Keyword");

// The pseudo-folder that shows every recording; it is not in the folder list.
inline const QString kAllRecordings = QStringLiteral("All Recordings");

// A new record {"name": "All Recordings", "type": "Standard"}, as each screen that opens it makes.
inline FolderRecord makeAllRecordingsRecord()
{
    return makeFolderRecord(
        { { QStringLiteral("name"), kAllRecordings }, { QStringLiteral("type"), kFolderTypeStandard } });
}
