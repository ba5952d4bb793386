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

inline const QString kAllRecordings = QStringLiteral("All Recordings");
