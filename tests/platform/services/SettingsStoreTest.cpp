/*
 * Checks the SQLite-backed settings store from outside: values are set in one store, and another
 * store opened on the same folder must show them. Changes stay pending until commit() or the
 * destructor, which is why writers are often closed in an inner block before the folder is
 * reopened. Faults are made by changing settings.db through raw bytes, permissions or a second
 * SQLite connection. The store's reaction is then read from the captured log, the files left in
 * the folder and the values it still returns.
 */
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include "TestFiles.h"
#include "platform/services/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;
using halvik_test::QuietLog;
using halvik_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Opens a store and checks that opening it logged nothing at all.
std::unique_ptr<SettingsStore> openQuietly(const fs::path& dir) {
  LogCapture cap;
  auto store = SettingsStore::open(dir);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(cap.texts().empty()) << cap.texts().front();
  return store;
}

// Runs one or more statements on a connection of its own and so plays the part of another program
// using the file. SQLite creates a missing file here, which the case of another program's database
// depends on. A failed ASSERT leaves only this helper, not the test that called it.
void sql(const fs::path& file, const char* statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  // err stays null on success, hence the guard in the message; text that SQLite puts there has to
  // be released with sqlite3_free, which accepts null.
  EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace

TEST(SettingsStore, ValuesOfEveryKindSurviveIntoTheNextStoreOnTheSameFolder) {
  QuietLog quiet;
  TempDir dir;
  const float inf = std::numeric_limits<float>::infinity();
  // The explicit length keeps the NUL and the b; built from the pointer alone the string would be
  // just "a".
  const std::string nulInside("a\0b", 3);
  // Survives as key and value only if both reach SQLite as data and not as part of the statement
  // text.
  const std::string injection = "'); DROP TABLE settings; --";
  {
    auto store = openQuietly(dir.path());
    EXPECT_EQ(store->filePath(), dir.path() / "settings.db");
    store->setInt("int", -42);
    store->setInt("intMax", std::numeric_limits<int>::max());
    store->setInt("intMin", std::numeric_limits<int>::min());
    store->setFloat("float", 0.1f);
    store->setFloat("tiny", 1e-42f);  // subnormal
    store->setFloat("inf", -inf);
    // SQLite turns a NaN bound as a REAL into NULL, so NaN needs a stored form that survives this.
    store->setFloat("nan", std::nanf(""));
    store->setString("text", "Grüße ✓");
    store->setString("empty", "");
    store->setString(nulInside, nulInside);
    store->setString(injection, injection);
    store->setString("", "empty key");
    EXPECT_EQ(store->getInt("int"), -42);  // seen at once by the store that set it
  }  // the destructor commits
  auto store = openQuietly(dir.path());
  EXPECT_EQ(store->getInt("int"), -42);
  EXPECT_EQ(store->getInt("intMax"), std::numeric_limits<int>::max());
  EXPECT_EQ(store->getInt("intMin"), std::numeric_limits<int>::min());
  // Exact comparison is right here: a float widened to double and narrowed again keeps its value.
  EXPECT_EQ(store->getFloat("float"), 0.1f);
  EXPECT_EQ(store->getFloat("tiny"), 1e-42f);
  EXPECT_EQ(store->getFloat("inf"), -inf);
  // NaN is unequal to itself, so EXPECT_EQ cannot be used. The default of 1.0f makes sure that a
  // missing key is not mistaken for a stored NaN.
  EXPECT_TRUE(std::isnan(store->getFloat("nan", 1.0f)));
  EXPECT_EQ(store->getString("text"), "Grüße ✓");
  // Together with the "def" default on the next line, this tells a stored empty string from a
  // missing key.
  EXPECT_TRUE(store->hasKey("empty"));
  EXPECT_EQ(store->getString("empty", "def"), "");
  EXPECT_EQ(store->getString(nulInside), nulInside);
  EXPECT_EQ(store->getString(injection), injection);
  EXPECT_EQ(store->getString(""), "empty key");
}

TEST(SettingsStore, AGetOfTheWrongKindOrAMissingKeyReturnsTheDefault) {
  QuietLog quiet;
  TempDir dir;
  {
    auto store = openQuietly(dir.path());
    store->setInt("i", 3);
    store->setFloat("f", 2.5f);
    store->setString("s", "7");
    store->setInt("retyped", 1);
    store->setString("retyped", "now text");  // a set replaces the kind too
  }
  auto store = openQuietly(dir.path());
  // Expected result of each getter for one key. The values -1, -1.0f and "def" are the defaults
  // passed below, so they mark a getter that must refuse the key. Kinds are not converted: "s"
  // holds the text "7", yet getInt gives -1, and the int 3 is not readable as a float.
  struct Case { const char* key; int i; float f; std::string s; };
  const Case cases[] = {
      {"i", 3, -1.0f, "def"},
      {"f", -1, 2.5f, "def"},
      {"s", -1, -1.0f, "7"},
      {"retyped", -1, -1.0f, "now text"},
      {"missing", -1, -1.0f, "def"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store->getInt(c.key, -1), c.i) << c.key;
    EXPECT_EQ(store->getFloat(c.key, -1.0f), c.f) << c.key;
    EXPECT_EQ(store->getString(c.key, "def"), c.s) << c.key;
  }
  EXPECT_EQ(store->getInt("missing"), 0);
  EXPECT_EQ(store->getFloat("missing"), 0.0f);
  EXPECT_EQ(store->getString("missing"), "");
}

TEST(SettingsStore, DeletesArePersistedAndASetAfterDeleteAllInTheSameFrameSurvives) {
  QuietLog quiet;
  TempDir dir;
  {
    auto store = openQuietly(dir.path());
    for (const char* k : {"a", "b", "c", "d"}) store->setInt(k, 1);
  }
  {
    auto store = openQuietly(dir.path());
    store->deleteKey("a");
    // Deleting a key that does not exist must be harmless and must not spoil the commit that
    // carries the real delete.
    store->deleteKey("never-there");
    EXPECT_FALSE(store->hasKey("a"));
    store->commit();
  }
  {
    auto store = openQuietly(dir.path());
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_TRUE(store->hasKey("b"));
    store->setInt("b", 2);
    // Has to drop both the rows already in the file and the still pending b = 2. What is set after
    // it counts again, so "fresh" survives, while "gone" is set and deleted before anything is
    // written. Replaying these changes in another order would give a different result.
    store->deleteAll();
    EXPECT_FALSE(store->hasKey("b"));
    store->setInt("fresh", 5);
    store->setInt("gone", 6);
    store->deleteKey("gone");
  }
  auto store = openQuietly(dir.path());
  // "c" and "d" are not deleted by name anywhere, so only deleteAll can have removed them from the
  // file.
  for (const char* k : {"a", "b", "c", "d", "gone"}) EXPECT_FALSE(store->hasKey(k)) << k;
  EXPECT_EQ(store->getInt("fresh"), 5);
}

TEST(SettingsStore, ChangesStayInvisibleToAnotherOpenerUntilCommitted) {
  QuietLog quiet;
  TempDir dir;
  auto writer = openQuietly(dir.path());
  writer->setInt("volume", 7);
  EXPECT_TRUE(writer->hasPendingChanges());
  // The temporary store reads the folder while the writer is still open, and is gone again at the
  // end of the statement.
  EXPECT_FALSE(openQuietly(dir.path())->hasKey("volume"));
  writer->commit();
  EXPECT_FALSE(writer->hasPendingChanges());
  EXPECT_EQ(openQuietly(dir.path())->getInt("volume"), 7);
  writer->deleteKey("volume");
  // A pending delete is held back just like a pending set: others see the old row until the
  // commit.
  EXPECT_TRUE(openQuietly(dir.path())->hasKey("volume"));
  writer->commit();
  EXPECT_FALSE(openQuietly(dir.path())->hasKey("volume"));
}

// Each case leaves a broken file behind; opening must move it (and its WAL) aside with one
// warning naming both paths, keep its bytes, and start a fresh store that works.
TEST(SettingsStore, ADamagedStoreFileIsMovedAsideWithOneWarningAndAFreshStoreStarts) {
  QuietLog quiet;
  struct Case {
    const char* name;
    void (*damage)(const fs::path& file);
  };
  // The 16-byte header string is built with an explicit length because its last byte is a NUL,
  // which the plain constructor would drop. Lambdas without captures convert to the function
  // pointer in Case.
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& f) {
         halvik_test::writeFile(f, std::string(3000, '\x5a') + "not a database");
         halvik_test::writeFile(fs::path(f.string() + "-wal"), "stale journal");
       }},
      {"header of a database, garbage after it",
       [](const fs::path& f) { halvik_test::writeFile(f, std::string("SQLite format 3\0", 16) + std::string(8000, 'z')); }},
      {"empty file beside a journal with frames",
       [](const fs::path& f) {
         // A zero-length file on its own is a valid empty database to SQLite, so it is the
         // leftover journal that makes this case one of damage.
         halvik_test::writeFile(f, "");
         halvik_test::writeFile(fs::path(f.string() + "-wal"), std::string(4000, 'w'));
       }},
      {"another program's database",
       [](const fs::path& f) { sql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
      {"newer schema version",
       [](const fs::path& f) {
         { SettingsStore::open(f.parent_path())->setInt("x", 1); }
         // The temporary store above ends with its statement, so "x" is saved and the connection
         // closed before the version is raised. The file itself is intact, yet it has to be moved
         // aside like the broken ones.
         sql(f, "PRAGMA user_version = 2");
       }},
      {"overwritten pages",
       [](const fs::path& f) {
         {
           auto store = SettingsStore::open(f.parent_path());
           // 400 values of 200 bytes make about 80000 bytes, comfortably more than the 12288 that
           // the overwriting below needs.
           for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = halvik_test::readFile(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites offsets 4096 to 12287. With SQLite's usual 4096-byte pages the first page,
         // holding the header and the table list, stays valid, so the damage is noticed only by
         // looking past it.
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 31);
         halvik_test::writeFile(f, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    c.damage(file);
    // Both files are read before the store is opened, since opening moves them; the copies are
    // compared with what lands at the new paths.
    const std::string damagedBytes = halvik_test::readFile(file);
    const fs::path wal = file.string() + "-wal";
    const std::string walBytes = fs::exists(wal) ? halvik_test::readFile(wal) : "";

    LogCapture cap;
    auto store = SettingsStore::open(dir.path());
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().find("damaged") != std::string::npos) aside.push_back(e.path());
    // A path sorts before the same path with "-wal" or "-shm" added, so after sorting the front
    // entry is the database file itself.
    std::sort(aside.begin(), aside.end());
    ASSERT_FALSE(aside.empty());
    const fs::path moved = aside.front();
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not thousands of
    // raw bytes.
    EXPECT_TRUE(halvik_test::readFile(moved) == damagedBytes) << "the moved file was changed";
    if (!walBytes.empty()) {
      EXPECT_TRUE(halvik_test::readFile(moved.string() + "-wal") == walBytes) << "the journal went missing";
    }
    for (const fs::path& p : aside)  // only the file and its own -wal/-shm
      EXPECT_TRUE(p == moved || p == fs::path(moved.string() + "-wal") || p == fs::path(moved.string() + "-shm")) << p;

    ASSERT_EQ(cap.lines().size(), 1u) << cap.texts().front();
    const auto line = cap.lines().front();
    EXPECT_EQ(line.level, LogLevel::Warning);
    // The trailing space keeps a longer path that merely begins with this one from passing as a
    // match.
    EXPECT_NE(line.text.find(file.string() + " "), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(moved.string()), std::string::npos) << line.text;

    EXPECT_EQ(store->filePath(), file);
    // "x" was written in the newer-version case, so finding it would mean that the old file was
    // still in use.
    EXPECT_FALSE(store->hasKey("x"));
    store->setInt("works", 1);
    // Destroying the store saves "works". The quiet reopening then shows that the replacement file
    // is sound and raises no second warning.
    store.reset();
    EXPECT_EQ(openQuietly(dir.path())->getInt("works"), 1);
  }
}

TEST(SettingsStore, ARowWhoseValueDoesNotFitItsKindIsSkippedWithAWarningAndTheRestLoads) {
  QuietLog quiet;
  TempDir dir;
  { SettingsStore::open(dir.path())->setInt("good", 1); }
  // These rows cannot be produced through the setters, so they are inserted directly. 9999999999
  // is beyond the largest int, 2147483647; the second row has a blob as its value; the third has
  // kind 7 and a real line break in its key.
  sql(dir.path() / "settings.db",
      "INSERT INTO settings VALUES ('big', 0, 9999999999);"
      "INSERT INTO settings VALUES ('blob', 2, x'00ff');"
      "INSERT INTO settings VALUES ('odd\nkind', 7, 1)");
  LogCapture cap;
  auto store = SettingsStore::open(dir.path());
  EXPECT_EQ(store->getInt("good"), 1);
  EXPECT_FALSE(store->hasKey("big"));
  const auto warnings = cap.texts(LogLevel::Warning);
  // Must hold before the list is indexed. Indexes 0 and 2 rely on the warnings coming in row
  // order, which is both the insertion order and the alphabetical order of these keys.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("\"big\""), std::string::npos) << warnings[0];
  // The literal looks for a backslash followed by n: a raw line break in the key would split one
  // warning over two log lines.
  EXPECT_NE(warnings[2].find("\"odd\\nkind\""), std::string::npos) << warnings[2];  // escaped
  // Nothing was moved aside: the file is sound, only rows were unusable.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
            std::ptrdiff_t{1} + fs::exists(dir.path() / "settings.db-wal") + fs::exists(dir.path() / "settings.db-shm"));
  // An unusable row must not block its key: the new value replaces it, so one warning fewer
  // appears on the next opening.
  store->setInt("big", 2);
  store.reset();
  LogCapture again;
  EXPECT_EQ(SettingsStore::open(dir.path())->getInt("big"), 2);
  // Skipped rows are left in the file and not deleted, so they are reported again each time it is
  // opened.
  EXPECT_EQ(again.lines().size(), 2u);  // the other two rows are still unusable
}

TEST(SettingsStore, AFolderThatCannotBeCreatedFallsBackToMemoryWithAWarningNamingIt) {
  QuietLog quiet;
  TempDir dir;
  // A regular file stands where a parent folder is needed. Creating a folder below it fails even
  // for root, which permissions alone would not ensure.
  halvik_test::writeFile(dir.path() / "file", "x");
  const fs::path blocked = dir.path() / "file" / "halvik";
  LogCapture cap;
  auto store = SettingsStore::open(blocked);
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
  EXPECT_NE(cap.texts()[0].find(blocked.string()), std::string::npos) << cap.texts()[0];
  // An empty path is how a caller can tell that the store lives in memory only.
  EXPECT_TRUE(store->filePath().empty());
  store->setString("k", "v");
  store->commit();
  EXPECT_EQ(store->getString("k"), "v");
  // In memory a commit still clears the pending state, so "nothing pending" does not prove that
  // anything reached the disk.
  EXPECT_FALSE(store->hasPendingChanges());
}

TEST(SettingsStore, TheDefaultDataFolderFollowsXdgDataHomeThenHome) {
  // Copies the value because the pointer from getenv may stop being valid once setenv changes the
  // variable. The optional keeps "unset" apart from "set but empty", so both can be restored as
  // they were.
  auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  struct Case { const char* xdg; const char* home; fs::path expected; };
  // An empty or relative XDG_DATA_HOME has to be treated like an unset one; nullptr stands for
  // unset, which setenv cannot express.
  const Case cases[] = {
      {"/data/x", "/home/p", "/data/x/halvik"},
      {"", "/home/p", "/home/p/.local/share/halvik"},
      {"relative/ignored", "/home/p", "/home/p/.local/share/halvik"},
      {nullptr, "/home/q", "/home/q/.local/share/halvik"},
  };
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(SettingsStore::defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // The environment belongs to the whole process, so later tests would see the changed values. The
  // loop uses EXPECT and not ASSERT, so a failed case still gets here.
  if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (home) setenv("HOME", home->c_str(), 1); else unsetenv("HOME");
}

TEST(SettingsStore, AFailedCommitKeepsTheChangesLogsOnceAndSavesThemOnALaterCommit) {
  QuietLog quiet;
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  auto store = openQuietly(dir.path());
  // A trigger another program put in makes every write of one key fail inside the transaction,
  // after BEGIN: the commit must roll back, or the open transaction would hold the write lock
  // and make every later commit (and every other program) fail.
  sql(file, "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'name' BEGIN SELECT RAISE(ABORT, 'refused'); END");

  LogCapture cap;
  // This write would succeed alone, but it shares a transaction with the refused "name", so it has
  // to be undone and stay pending too.
  store->setInt("level", 4);
  store->setString("name", "Ada");
  store->commit();
  // The newer value replaces the pending 4. The second commit fails for the same reason and must
  // not log again.
  store->setInt("level", 5);
  store->commit();
  EXPECT_TRUE(store->hasPendingChanges());
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, LogLevel::Error);
  EXPECT_NE(cap.texts()[0].find(file.string()), std::string::npos) << cap.texts()[0];
  EXPECT_NE(cap.texts()[0].find("refused"), std::string::npos) << cap.texts()[0];
  // Nothing of the failed transaction is visible, and the lock was let go: another program
  // reads no row and can write.
  sql(file, "CREATE TABLE seen AS SELECT * FROM settings");
  // "seen" now holds a copy of the rows others could see. This delete matches nothing, but it
  // still needs the write lock and would fail if the store had left its transaction open.
  sql(file, "DELETE FROM settings WHERE key = 'never'");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM seen", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    // The statement has to be finalized before the close, because sqlite3_close refuses to close a
    // connection that still has one.
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
  // Removes the cause of the failure, so the commit below must succeed with the changes kept since
  // then, without their being set again.
  sql(file, "DROP TABLE seen; DROP TRIGGER refuse");

  store->commit();
  EXPECT_FALSE(store->hasPendingChanges());
  EXPECT_EQ(cap.lines().size(), 2u);  // one line saying saving works again
  auto reopened = openQuietly(dir.path());
  EXPECT_EQ(reopened->getInt("level"), 5);
  EXPECT_EQ(reopened->getString("name"), "Ada");
}

// Another process holding the store's lock must not stall the frame: the commit is skipped
// without an error and the changes go in with a later commit. Only a lock held for many frames
// in a row is reported, once.
TEST(SettingsStore, ABusyLockSkipsTheFramesCommitAndAReleasedLockSavesTheChanges) {
  QuietLog quiet;
  TempDir dir;
  auto store = openQuietly(dir.path());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would take no lock until its first
  // statement and the store could still write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture cap;
  store->setInt("level", 4);
  store->commit();
  store->setString("name", "Ada");
  store->commit();
  EXPECT_TRUE(store->hasPendingChanges());
  EXPECT_TRUE(cap.lines().empty()) << cap.texts().front();
  // With the two commits above this makes 1002 attempts during one lock, which must give a single
  // error. It also means that waiting for the lock in each commit would make the test very slow.
  for (int frame = 0; frame < 1000; ++frame) store->commit();
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, LogLevel::Error);
  EXPECT_NE(cap.texts()[0].find("locked"), std::string::npos) << cap.texts()[0];

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // One commit saves the changes gathered over two different frames, "level" and "name".
  store->commit();
  EXPECT_FALSE(store->hasPendingChanges());
  auto reopened = openQuietly(dir.path());
  EXPECT_EQ(reopened->getInt("level"), 4);
  EXPECT_EQ(reopened->getString("name"), "Ada");
}

// A header asking for a newer write format (byte 18) makes SQLite refuse every write. The
// file is read, left exactly as it is, and the session runs without saving after one warning.
TEST(SettingsStore, AFileThatCannotBeWrittenIsReadAndLeftAlone) {
  QuietLog quiet;
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  { SettingsStore::open(dir.path())->setString("UserId", "player-7"); }
  std::string bytes = halvik_test::readFile(file);
  ASSERT_GT(bytes.size(), 100u);
  // Only the write version changes. The read version in the next byte stays as it was, so SQLite
  // still opens the file for reading.
  bytes[18] = 3;
  halvik_test::writeFile(file, bytes);

  LogCapture cap;
  auto store = SettingsStore::open(dir.path());
  EXPECT_EQ(store->getString("UserId"), "player-7");
  store->setString("UserId", "new");
  store->commit();
  // The session keeps its own changes in memory even though they cannot be saved.
  EXPECT_EQ(store->getString("UserId"), "new");
  // Destroyed before the log is counted, so that anything logged by the destructor's own commit
  // would be counted as well.
  store.reset();
  ASSERT_EQ(cap.lines().size(), 1u) << cap.texts().back();
  EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
  EXPECT_NE(cap.texts()[0].find(file.string()), std::string::npos) << cap.texts()[0];
  EXPECT_NE(cap.texts()[0].find("will not be saved"), std::string::npos) << cap.texts()[0];
  EXPECT_TRUE(halvik_test::readFile(file) == bytes);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

// Runs `body` in a child process as an ordinary user (tests may run as root, who reads
// everything) and fails when the child's expectations fail.
void asOrdinaryUser(const std::function<void()>& body) {
  // Empties the output buffers before the fork; otherwise the child would hold a copy of unwritten
  // text that could be printed twice.
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is given up first, because after setuid the process would no longer have the right
    // to change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    body();
    // _exit ends the child without returning into the test runner or running the parent's exit
    // handlers. Failures recorded in the child do not reach the parent's results, so the exit
    // status carries them.
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to read, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's expectations failed (3: could not drop root)";
}

// A store the player cannot read (mode 000, or owned by root after a run with sudo) is not
// damaged: it stays where it is, nothing is moved aside and no fresh store replaces it.
TEST(SettingsStore, AFileThePlayerMayNotReadIsLeftWhereItIs) {
  asOrdinaryUser([] {
    QuietLog quiet;
    // Made inside the child after root is dropped, so the ordinary user owns the folder and can
    // change and remove its contents. The process id keeps parallel runs apart.
    const fs::path dir = fs::temp_directory_path() / ("halvik-unreadable-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    { SettingsStore::open(dir)->setString("UserId", "player-7"); }
    const std::string bytes = halvik_test::readFile(file);
    fs::permissions(file, fs::perms::none);

    LogCapture cap;
    {
      auto store = SettingsStore::open(dir);
      EXPECT_TRUE(store->filePath().empty());
      // The store is destroyed at the end of this block, so its attempt to save happens while the
      // file is still unreadable.
      store->setString("UserId", "new");
    }
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(cap.texts()[0].find("permission"), std::string::npos) << cap.texts()[0];
    EXPECT_NE(cap.texts()[0].find("will not be saved"), std::string::npos) << cap.texts()[0];
    // Access has to be restored before the file can be compared with the earlier bytes and opened
    // again.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(halvik_test::readFile(file) == bytes);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    EXPECT_EQ(SettingsStore::open(dir)->getString("UserId"), "player-7");
    fs::remove_all(dir);
  });
}
