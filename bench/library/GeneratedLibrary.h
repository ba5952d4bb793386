#pragma once

#include "storage/FolderRecord.h"

#include <QGeoCoordinate>
#include <QStringList>

// A library as a long-time user would have it: realistic titles (default date titles and typed
// ones, some non-ASCII), recordings filed in plain folders or in none, made in a few cities or
// without a location, over three years.
namespace GeneratedLibrary {

inline const QStringList kPlainFolders = { "Work", "Home", "Lectures", "Ideas", "Music", "Interviews",
    "Family", "Travel", "Groceries", "Health", "Projects", "Meetings", "Podcasts", "Notes", "Journal", "Kids",
    "Finance", "Books", "Sport", "Misc" };
inline const QGeoCoordinate kBerlin(52.520008, 13.404954);

// Writes `count` rows into the database at `path` (which must hold the recordings table).
void generate(const QString& path, int count);
// Makes the home folder's database with the launch's schema statements and writes `count` rows.
void createInHome(int count);

// `count` titles as generate() makes them, without a database.
QStringList titles(int count);

// The user's folder list: the plain folders, a keyword folder and a location folder.
FolderList folders();
FolderRecord keywordFolder();
FolderRecord locationFolder();

} // namespace GeneratedLibrary
