#pragma once

// Lays out the library at launch: the recordings folder and the database schema.
class LibrarySetup
{
public:
    // Creates Documents/recordings (and Documents) unless something exists at that path.
    static void createFileDirectoryPaths();

    // Opens (creating if missing) the database and runs each schema statement on its own. There
    // is no version number: on every launch after the first the statements fail because their
    // effect exists already, and those logged failures are the normal path. A file that is not a
    // database is only read, never written.
    static void createDBInstanceForFirstRun();
};
