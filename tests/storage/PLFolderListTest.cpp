/*
 * Exercises the folder list together with the recordings store, against a defaults file and an
 * SQLite database under a temporary home. Tests put folder records into the defaults, drop the
 * loaded defaults so that the list reads the file, and then create, rename, reorder or delete
 * folders. Results are checked in the stored folder list, in the folder_id column read by separate
 * SQL, and in the records the store holds in memory. The later tests put a directory where the
 * database file belongs, to separate a rename in the list from the refiling of its rows.
 */
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Quotes, a percent sign, underscores, accented letters and an emoji would be damaged by unescaped
// SQL, by pattern matching or by a lossy text conversion.
const QString kOddName = QStringLiteral("Tom's \"mix\" 100% _x_ Ünï 🎙");

// Reads the shared defaults object without a reset, so it shows whether a change reached the
// defaults at once; foldersAfterRestart() shows what reached the file.
QVariantList storedFolders()
{
    return UserDefaults::standardUserDefaults().arrayForKey("folders");
}

// Reads the folder list back from the defaults file, as the next launch does.
QVariantList foldersAfterRestart()
{
    // Without the reset the new list could be served from values still in memory, and a change
    // that missed the file would go unnoticed.
    UserDefaults::resetStandardUserDefaults();
    PLFolderList reloaded;
    QVariantList folders;
    for (const FolderRecord& folder : reloaded.folderData())
        folders.append(*folder);
    return folders;
}

// Writes past PLFolderList, so a test can store entries that are no folder records. The
// synchronize() puts them in the file, ready for a reset.
void storeFolders(const QVariantList& folders)
{
    UserDefaults::standardUserDefaults().setObject(folders, "folders");
    UserDefaults::standardUserDefaults().synchronize();
}

// A folder where the database file was: the store cannot open it, as when the run ends between
// the folder list's write and the rows' update. bringDatabaseBack() puts the file back.
void takeDatabaseAway()
{
    const QString database = Paths::databasePath();
    // ASSERT_TRUE returns from this helper and not from the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop there as well.
    ASSERT_TRUE(QFile::rename(database, database + ".away"));
    ASSERT_TRUE(QDir().mkpath(database));
}

void bringDatabaseBack()
{
    const QString database = Paths::databasePath();
    // The directory has to go first, since QFile::rename() does not overwrite an existing path.
    ASSERT_TRUE(QDir().rmdir(database));
    ASSERT_TRUE(QFile::rename(database + ".away", database));
}

QVariantMap folder(const QString& name, const QString& type = QStringLiteral("Standard"))
{
    return {{"name", name}, {"type", type}};
}

// Recordings 1..n filed in the given folders, each with an audio file, oldest first.
void createRecordings(const QStringList& folderNames)
{
    TestLibrary library;
    // Times rise by one second, so age order and recid order agree: the third name becomes "take
    // 3", at 1002.
    for (int i = 0; i < folderNames.size(); ++i)
        library.insert({QString("take %1").arg(i + 1), folderNames[i], 1000.0 + i});
}

// Reads the rows with separate SQL, past the list held by a store. Recordings in Work, in Home and
// in no folder give "1:Work 2:Home 3:". The ordered subquery feeds group_concat in recid order, so
// the text can be compared whole.
QString folderColumn()
{
    return TestLibrary::sqlite3("SELECT group_concat(recid || ':' || folder_id, ' ') FROM (SELECT * FROM recordings ORDER BY recid)");
}

QStringList storeFolderNames(const PLRecordingsDataModel& store)
{
    QStringList names;
    for (const QVariant& record : store.recordings())
        names.prepend(record.toMap().value("folderName").toString()); // oldest first, as recid runs
    return names;
}

} // namespace

TEST(PLFolderList, LoadsTheStoredListAndWritesEveryChangeBack)
{
    TempHome home;
    EXPECT_EQ(PLFolderList().count(), 0);

    QVariantMap odd = folder(kOddName);
    odd.insert("search_param", "meet 'n' greet");
    const QVariantMap tags{{"name", "Tags"}, {"type", "Smart Keyword"}, {"smartfilter", QVariantList{"news", "", "sport"}}};
    // The bare string is dropped on loading: four entries give three folders, and Tags moves up
    // from index 2 to index 1. The empty word inside its smartfilter has to survive.
    storeFolders({odd, QStringLiteral("not a record"), tags, folder("Last")});
    UserDefaults::resetStandardUserDefaults();

    PLFolderList list;
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(*list.folderData()[0], odd);
    EXPECT_EQ(*list.folderData()[1], tags);
    EXPECT_EQ(list.folderNamed(kOddName), list.folderData()[0]);
    // Lookup by name is sensitive to letter case, unlike the duplicate check in create().
    EXPECT_FALSE(list.folderNamed("tags"));

    // A screen changes a record in place; it is saved with the next change.
    list.folderData()[1]->insert("search_param", "");
    // The last folder moves to the front: odd, Tags, Last becomes Last, odd, Tags. This saves the
    // whole list, and with it the search_param set directly on the record above.
    EXPECT_TRUE(list.reorder(2, 0));
    // Positions run from 0 to 2 here, so 3 and -1 are refused and the order stays.
    EXPECT_FALSE(list.reorder(0, 3));
    EXPECT_FALSE(list.reorder(-1, 0));
    QVariantMap savedTags = tags;
    savedTags.insert("search_param", "");
    EXPECT_EQ(foldersAfterRestart(), (QVariantList{folder("Last"), odd, savedTags}));
}

TEST(PLFolderList, CreateRefusesWithTheFirstCheckThatFails)
{
    TempHome home;
    storeFolders({folder("Work")});
    UserDefaults::resetStandardUserDefaults();
    PLFolderList list;

    const QGeoCoordinate here(48.1, 11.5);
    const QString location = QStringLiteral("Smart Location");
    const QString keyword = QStringLiteral("Smart Keyword");
    struct Case { QString name; QString type; QString keywords; QGeoCoordinate position; QString message; };
    // The unnamed Smart Location and "WORK" break two rules at once: both also lack a position,
    // yet the name is what gets reported, so the name checks come first. Taken and reserved names
    // are matched without regard to letter case, and keywords made of white space alone count as
    // missing.
    const Case cases[] = {
        {"", "Standard", "", here, "Please enter a folder name."},
        {QString(), location, "", QGeoCoordinate(), "Please enter a folder name."},
        {"work", "Standard", "", here, "Folder 'work' already exists, please choose a different name. "},
        {"WORK", location, "", QGeoCoordinate(), "Folder 'WORK' already exists, please choose a different name. "},
        {"all Recordings", "Standard", "", here, "Folder 'all Recordings' is reserved by Murmur, please choose a different name."},
        {"Near", location, "", QGeoCoordinate(),
         "Your current location can not be determined at this time. 'Smart Location' does not work without this. "
         "Please try again in a few moments."},
        {"Tags", keyword, "", here, "You must enter a keyword for a Smart Keyword folder."},
        {"Tags", keyword, " \t\n  ", here, "You must enter a keyword for a Smart Keyword folder."},
    };
    for (const Case& c : cases) {
        const PLFolderListOutcome outcome = list.create(c.name, c.type, c.keywords, {"100"}, c.position);
        EXPECT_FALSE(outcome.ok) << c.name.toStdString();
        EXPECT_TRUE(outcome.hasAlert());
        EXPECT_EQ(outcome.alertTitle, "");
        EXPECT_EQ(outcome.alertMessage, c.message);
        EXPECT_EQ(outcome.alertButton, "OK");
    }
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(storedFolders(), QVariantList{folder("Work")});
}

TEST(PLFolderList, CreatedFoldersAreAppendedInTheirStoredForm)
{
    TempHome home;
    PLFolderList list;
    // QGeoCoordinate takes latitude first, but the stored filter has longitude first, both as text
    // with six decimals: 11.57549 is kept as "11.575490", ahead of "48.137400".
    const QGeoCoordinate munich(48.1374, 11.57549);
    const QGeoCoordinate sydney(-33.8688, 151.2093);
    // Three spaces count as a name, since the text is not trimmed. Keywords given for a Standard
    // folder are not stored.
    EXPECT_TRUE(list.create("   ", "Standard", "ignored", {}, QGeoCoordinate()).ok);
    EXPECT_TRUE(list.create(kOddName, "Standard", "", {}, QGeoCoordinate()).ok);
    // Keywords are split at single spaces and empty parts are kept: "news  sport " gives news, an
    // empty word, sport and another empty word.
    EXPECT_TRUE(list.create("News", "Smart Keyword", "news  sport ", {}, QGeoCoordinate()).ok);
    EXPECT_TRUE(list.create("Odd words", "Smart Keyword", "it's \"100%\" a_b 🎙", {}, QGeoCoordinate()).ok);
    EXPECT_TRUE(list.create("Near", "Smart Location", "", { "2", "40" }, munich).ok);
    EXPECT_TRUE(list.create("Harbour", "Smart Location", "", { "100" }, sydney).ok);

    auto smart = [](const QString& name, const QString& type, const QVariantList& filter) {
        QVariantMap record = folder(name, type);
        record.insert("smartfilter", filter);
        return record;
    };
    const QVariantList expected{
        folder("   "),
        folder(kOddName),
        smart("News", "Smart Keyword", {"news", "", "sport", ""}),
        smart("Odd words", "Smart Keyword", {"it's", "\"100%\"", "a_b", "🎙"}),
        smart("Near", "Smart Location", {"2", "40", "11.575490", "48.137400"}),
        smart("Harbour", "Smart Location", {"100", "151.209300", "-33.868800"}),
    };
    EXPECT_EQ(storedFolders(), expected);
    EXPECT_EQ(foldersAfterRestart(), expected);
}

TEST(PLFolderList, RenameFollowsItsOwnNameRules)
{
    TempHome home;
    createRecordings({"Work", "Other", "Work", kOddName});
    storeFolders({folder("Work"), folder("Other"), folder(kOddName)});
    UserDefaults::resetStandardUserDefaults();
    PLFolderList list;
    PLRecordingsDataModel store;

    struct Case { QString from; QString to; bool ok; QString alertTitle; };
    // The rows run in order on the same list, so a row starts from the names the earlier ones
    // left. The rules differ from those of create(): "work" may stand beside "Work", and "all
    // recordings" passes while "All Recordings" is refused.
    const Case cases[] = {
        {"Work", "All Recordings", false, ""},
        {"Work", "", false, ""},
        {"Work", "Work", false, ""},
        {"Work", "Other", false, "Folder exists!"},
        {"Other", "work", true, ""}, // differs from "Work" in letter case only
        {"work", "all recordings", true, ""},
        {"Work", "Job", true, ""},
        {kOddName, "Ünï's \"take\" 2 🎙", true, ""},
    };
    for (const Case& c : cases) {
        const QString before = folderColumn();
        const PLFolderListOutcome outcome = list.rename(c.from, c.to, store);
        EXPECT_EQ(outcome.ok, c.ok) << c.from.toStdString() << " -> " << c.to.toStdString();
        EXPECT_EQ(outcome.alertTitle, c.alertTitle);
        if (!c.alertTitle.isEmpty()) {
            EXPECT_EQ(outcome.alertMessage, "Folder name already exists. Name may not be changed.");
            EXPECT_EQ(outcome.alertButton, "Cancel");
        }
        // A refused rename must leave the rows alone, or recordings would name a folder missing
        // from the list.
        if (!c.ok) {
            EXPECT_EQ(folderColumn(), before);
        }
    }
    // Row 2 went from Other to work to all recordings, while rows 1 and 3 stayed in Work until the
    // rename to Job. A refiling that ignored letter case would have swept them along with row 2.
    EXPECT_EQ(folderColumn(), "1:Job 2:all recordings 3:Job 4:Ünï's \"take\" 2 🎙");
    EXPECT_EQ(storeFolderNames(store), (QStringList{"Job", "all recordings", "Job", "Ünï's \"take\" 2 🎙"}));
    EXPECT_EQ(foldersAfterRestart(), (QVariantList{folder("Job"), folder("all recordings"), folder("Ünï's \"take\" 2 🎙")}));
}

// A rename needs two writes, the list and the rows. If either is refused, both keep the old name
// and the caller gets a failure without an alert.
TEST(PLFolderList, AFolderWhoseListOrRecordingsCannotBeWrittenKeepsItsName)
{
    const QString preferences = QStringLiteral("/Library/Preferences");
    const struct {
        const char* name;
        std::function<void(const QString& home)> refuse;
        QString log;
    } cases[] = {
        // As a full disk refuses the statement.
        { "recordings",
            [](const QString&) {
                TestLibrary::sqlite3("CREATE TRIGGER refuse BEFORE UPDATE ON recordings BEGIN SELECT "
                                     "RAISE(ABORT, 'disk is full'); END");
            },
            "Error on sqlStep in changeFolderName" },
        // A file where the defaults' folder should be: nothing can be written there.
        { "list",
            [&](const QString& home) {
                QDir(home + preferences).removeRecursively();
                QFile file(home + preferences);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            "Can't write the user defaults at " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        createRecordings({ "Work", "Home" });
        storeFolders({ folder("Work"), folder("Home") });
        UserDefaults::resetStandardUserDefaults();
        PLFolderList list;
        PLRecordingsDataModel store;
        // Put in place after the list and the store have loaded, so loading works as usual, and
        // before the log capture, whose first line then comes from the rename.
        c.refuse(home.path());
        LogCapture log;

        const PLFolderListOutcome outcome = list.rename("Work", "Job", store);
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.hasAlert());
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_TRUE(log.lines().front().startsWith(c.log)) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(list.folderNamed("Work"));
        EXPECT_EQ(folderColumn(), "1:Work 2:Home");
        // Whatever writes the defaults next, once they can be written, writes the old name.
        QFile::remove(home.path() + preferences);
        // With "recordings" this path is the defaults' own directory, which QFile::remove() leaves
        // standing; with "list" the blocking file has just gone and the directory is made anew.
        ASSERT_TRUE(QDir().mkpath(home.path() + preferences));
        // If the failed rename had left "Job" in the defaults in memory, this write would carry it
        // to the file, and the list and the rows would disagree.
        ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
        EXPECT_EQ(foldersAfterRestart(), (QVariantList { folder("Work"), folder("Home") }));
    }
}

TEST(PLFolderList, DeleteTakesSmartFoldersAtOnceAndAsksForPlainOnes)
{
    TempHome home;
    createRecordings({"Work", "Home", "Work", "", "Home"});
    // The smart folder shares its name with a plain one, so a delete that went by name could hit
    // the wrong folder or clear recordings 1 and 3.
    const QVariantMap tags{{"name", "Work"}, {"type", "Smart Keyword"}, {"smartfilter", QVariantList{"take"}}};
    storeFolders({folder("Work"), tags, folder("Home")});
    UserDefaults::resetStandardUserDefaults();
    PLFolderList list;
    PLRecordingsDataModel store;
    const QString allFiled = "1:Work 2:Home 3:Work 4: 5:Home";

    EXPECT_EQ(list.deleteFolder(3), PLFolderList::DeleteResult::NoFolder);
    EXPECT_EQ(list.deleteFolder(1), PLFolderList::DeleteResult::Deleted); // a smart folder of the same name
    EXPECT_EQ(folderColumn(), allFiled);
    EXPECT_EQ(storedFolders(), (QVariantList{folder("Work"), folder("Home")}));

    // Nothing is removed yet for a plain folder. The caller shows deleteQuestion() and passes the
    // index of the pressed button to answerDelete(), so the order of the buttons has to agree with
    // the values that method takes.
    EXPECT_EQ(list.deleteFolder(0), PLFolderList::DeleteResult::NeedsAnswer);
    const PLFolderDeleteQuestion question = PLFolderList::deleteQuestion();
    EXPECT_EQ(question.title, "Are you sure you want to delete?");
    EXPECT_EQ(question.buttons, (QStringList{"Folder Only", "Folder and Contents", "Cancel"}));
    EXPECT_EQ(question.destructiveButtonIndex, 1);
    EXPECT_EQ(question.cancelButtonIndex, 2);
    // Cancel and numbers that belong to no button delete nothing.
    for (int noDelete : {int(PLFolderList::Cancel), 3, -1})
        EXPECT_FALSE(list.answerDelete(0, noDelete, store));
    EXPECT_FALSE(list.answerDelete(2, PLFolderList::FolderOnly, store));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(folderColumn(), allFiled);

    // Folder Only: the recordings stay, filed in no folder.
    EXPECT_TRUE(list.answerDelete(0, PLFolderList::FolderOnly, store));
    EXPECT_EQ(folderColumn(), "1: 2:Home 3: 4: 5:Home");
    EXPECT_TRUE(QFile::exists(Paths::recordingPath(1)) && QFile::exists(Paths::recordingPath(3)));
    EXPECT_EQ(storeFolderNames(store), (QStringList{"", "Home", "", "", "Home"}));
    // Home has moved up to index 0, which is why the next answer uses 0 again.
    EXPECT_EQ(storedFolders(), QVariantList{folder("Home")});

    // Folder and Contents: the recordings and their audio go.
    EXPECT_TRUE(list.answerDelete(0, PLFolderList::FolderAndContents, store));
    EXPECT_EQ(folderColumn(), "1: 3: 4:");
    EXPECT_FALSE(QFile::exists(Paths::recordingPath(2)) || QFile::exists(Paths::recordingPath(5)));
    EXPECT_TRUE(QFile::exists(Paths::recordingPath(4)));
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(foldersAfterRestart(), QVariantList{});
}

TEST(PLFolderList, FolderChangesGoOnWhenTheDatabaseCannotBeOpened)
{
    TempHome home;
    QDir().mkpath(Paths::databasePath()); // a folder where the database should be
    storeFolders({folder("Work"), folder("Home")});
    UserDefaults::resetStandardUserDefaults();
    LogCapture log;
    PLFolderList list;
    PLRecordingsDataModel store;

    // A database that cannot be opened does not hold up the folder list, unlike one that refuses
    // the update: the rename reports success and is saved.
    EXPECT_TRUE(list.rename("Work", "Job", store).ok);
    EXPECT_TRUE(list.answerDelete(1, PLFolderList::FolderAndContents, store));
    EXPECT_EQ(foldersAfterRestart(), QVariantList{folder("Job")});
    EXPECT_TRUE(log.contains("Error opening database."));
}

TEST(PLFolderList, ARenameWhoseRowsDidNotFollowIsFinishedAtTheNextLaunch)
{
    TempHome home;
    TestLibrary library;
    for (const char* name : {"Work", "Home", "Work"})
        library.insert({"take", name});
    storeFolders({folder("Work"), folder("Home")});
    UserDefaults::resetStandardUserDefaults();
    LogCapture log;
    {
        ASSERT_NO_FATAL_FAILURE(takeDatabaseAway());
        PLFolderList list;
        PLRecordingsDataModel store;
        // Success here means that the list was saved. The rows are still owed, and the debt has to
        // be kept where a new run can find it.
        EXPECT_TRUE(list.rename("Work", "Job", store).ok);
        ASSERT_NO_FATAL_FAILURE(bringDatabaseBack());
    }
    EXPECT_EQ(folderColumn(), "1:Work 2:Home 3:Work");

    UserDefaults::resetStandardUserDefaults();
    PLFolderList list;
    PLRecordingsDataModel store;
    // Applies the saved debt: rows 1 and 3 go from Work to Job, in the file and in the store's
    // list.
    list.finishInterruptedRename(store);
    EXPECT_EQ(folderColumn(), "1:Job 2:Home 3:Job");
    EXPECT_EQ(storeFolderNames(store), (QStringList{"Job", "Home", "Job"}));
    EXPECT_EQ(foldersAfterRestart(), (QVariantList{folder("Job"), folder("Home")}));

    // Done once: a folder named "Work" made afterwards keeps its own recordings.
    library.insert({"later", "Work", 2000.0});
    UserDefaults::resetStandardUserDefaults();
    PLFolderList again;
    PLRecordingsDataModel reloaded;
    // With the debt settled this call changes nothing. Were it kept, row 4 would be moved to Job.
    again.finishInterruptedRename(reloaded);
    EXPECT_EQ(folderColumn(), "1:Job 2:Home 3:Job 4:Work");
}

TEST(PLFolderList, RenamesMadeWhileTheDatabaseIsOutOfReachAreAllFinished)
{
    TempHome home;
    TestLibrary library;
    for (const char* name : {"Work", "Home", "Work"})
        library.insert({"take", name});
    storeFolders({folder("Work"), folder("Home")});
    UserDefaults::resetStandardUserDefaults();
    LogCapture log;
    {
        ASSERT_NO_FATAL_FAILURE(takeDatabaseAway());
        PLFolderList list;
        PLRecordingsDataModel store;
        // A second rename of the same folder, and a rename of another one, each still owed.
        EXPECT_TRUE(list.rename("Work", "Job", store).ok);
        // Rows 1 and 3 still say Work, so the two steps must add up to Work to Task. Keeping the
        // last step alone, Job to Task, would match no row.
        EXPECT_TRUE(list.rename("Job", "Task", store).ok);
        EXPECT_TRUE(list.rename("Home", "House", store).ok);
        ASSERT_NO_FATAL_FAILURE(bringDatabaseBack());
    }
    EXPECT_EQ(folderColumn(), "1:Work 2:Home 3:Work");

    UserDefaults::resetStandardUserDefaults();
    PLFolderList list;
    PLRecordingsDataModel store;
    list.finishInterruptedRename(store);
    EXPECT_EQ(folderColumn(), "1:Task 2:House 3:Task");
    EXPECT_EQ(foldersAfterRestart(), (QVariantList{folder("Task"), folder("House")}));

    // Done once: a folder named "Work" made afterwards keeps its own recordings.
    library.insert({"later", "Work", 2000.0});
    UserDefaults::resetStandardUserDefaults();
    PLFolderList again;
    PLRecordingsDataModel reloaded;
    again.finishInterruptedRename(reloaded);
    EXPECT_EQ(folderColumn(), "1:Task 2:House 3:Task 4:Work");
}

TEST(PLFolderList, DeletingAFolderWhoseRenameIsOwedTakesItsRecordings)
{
    TempHome home;
    TestLibrary library;
    for (const char* name : {"Work", "Home", "Work"})
        library.insert({"take", name});
    storeFolders({folder("Work"), folder("Home")});
    UserDefaults::resetStandardUserDefaults();
    LogCapture log;
    // No inner block here: the same list and store go on after the database returns, as within one
    // run.
    ASSERT_NO_FATAL_FAILURE(takeDatabaseAway());
    PLFolderList list;
    PLRecordingsDataModel store;
    EXPECT_TRUE(list.rename("Work", "Job", store).ok);
    ASSERT_NO_FATAL_FAILURE(bringDatabaseBack());

    // The database is back before the next launch could refile the rows.
    EXPECT_TRUE(list.answerDelete(0, PLFolderList::FolderAndContents, store));
    // The list says Job while rows 1 and 3 still said Work, so the delete has to go by the owed
    // old name too. Matching Job alone would have left both rows behind without a folder.
    EXPECT_EQ(folderColumn(), "2:Home");
    UserDefaults::resetStandardUserDefaults();
    PLFolderList again;
    PLRecordingsDataModel reloaded;
    again.finishInterruptedRename(reloaded);
    EXPECT_EQ(folderColumn(), "2:Home");
    EXPECT_EQ(foldersAfterRestart(), QVariantList{folder("Home")});
}
