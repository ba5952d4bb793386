#pragma once

#include "storage/FolderRecord.h"

#include <QByteArray>

// The browser pages' folder list ("/folders"): "All Recordings" first, then every folder of the
// list in its order, each a link that runs displayFolder with its name, with the icon of its kind.
class FolderListFragment {
public:
    static QByteArray build(const FolderList& folders);
};
