#pragma once

#include <QString>
#include <QStringList>

// Where the user's library lives. The home folder is, in order of precedence: the command-line
// option "--home DIR", the environment variable MURMUR_HOME, QStandardPaths::AppDataLocation.
class Paths
{
public:
    // Picks the home folder from the arguments and the environment; call once at start-up.
    static void configure(const QStringList& arguments);
    static void setHome(const QString& home);

    static QString home();
    static QString documents();           // <home>/Documents
    static QString recordingsDirectory(); // <home>/Documents/recordings
    static QString databasePath();        // <home>/Documents/recordingsDb.sqlitedb
    static QString defaultsPath();        // <home>/Library/Preferences/defaults.plist
    static QString libraryDirectory();    // <home>/Library

    // <home>/Documents/recordings/<recid>.caf
    static QString recordingPath(long long recid);
    static QString temporaryRecordingPath();
};
