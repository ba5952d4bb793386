/*
 * Points Paths at the temporary folder before resetting the shared defaults, since their location
 * depends on it.
 */
#include "TempHome.h"

#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QDir>

TempHome::TempHome()
{
    Paths::setHome(m_dir.path());
    UserDefaults::resetStandardUserDefaults();
}

// This body runs before m_dir deletes the folder.
TempHome::~TempHome()
{
    UserDefaults::resetStandardUserDefaults();
}

void TempHome::createLayout() const
{
    QDir().mkpath(Paths::recordingsDirectory());
}
