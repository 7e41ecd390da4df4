#pragma once
// The game's settings store: keys with an int (32-bit), float or string value, kept in a SQLite
// file in the user's data folder and read back on the next run.
//
// When things happen:
//  - open() reads every row into memory; all gets are served from memory.
//  - set/delete change memory at once (this store's gets see them immediately) and queue the
//    change. commit() writes every queued change in ONE transaction; the World calls it at the
//    end of every frame, and it costs nothing when nothing changed. The destructor commits.
//  - Another store object opened on the same folder sees only committed changes.
//
// Crash safety: WAL journal with synchronous=FULL, so each commit is on disk when commit()
// returns. A crash or power cut loses at most the frame in progress, and a half-written
// commit is rolled back by SQLite on the next open; the file is never left damaged.
//
// Damage: a store file that is not a database, fails SQLite's integrity check, holds a schema
// other than the one below, or is empty beside a journal with frames in it, is renamed to
// settings.db.damaged-<UTC time> (with its -wal and -shm files) and a fresh store is started,
// with ONE warning line naming both paths. A file that merely cannot be used right now (locked,
// not readable for lack of permission, disk error) is left alone and the session runs on an
// in-memory store with a warning; so does a data folder that cannot be created. A file that can
// be read but not written (read-only, or a header asking for a newer write format) is read, left
// alone, and the session runs on its values without saving, with one warning. A row whose value
// does not fit its kind (hand-edited file) is skipped with a warning.
// If a commit fails, the changes stay queued and the next commit tries again; the error is
// logged once until a commit succeeds. A commit that finds another process holding the lock
// does not wait: it is skipped and tried again next frame (the session's last commit, in the
// destructor, waits up to a second).
//
// File schema (PRAGMA user_version = 1):
//   CREATE TABLE settings (
//     key   TEXT    PRIMARY KEY NOT NULL,   -- any UTF-8 text, used as given
//     kind  INTEGER NOT NULL,               -- 0 int, 1 float, 2 string
//     value                                 -- no affinity, stored as bound:
//                                           --   int: INTEGER within int32
//                                           --   float: REAL (exact float), NULL for NaN
//                                           --                (SQLite cannot hold a NaN REAL)
//                                           --   string: TEXT (bytes as given)
//   ) WITHOUT ROWID;
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
 public:
  /// Opens (or creates) dataDir/"settings.db", creating the folder if needed. Never fails:
  /// see the header comment for what happens with a damaged file or an unusable folder.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& dataDir);
  /// A store that keeps everything in memory for this session only (filePath() is empty).
  static std::unique_ptr<SettingsStore> inMemory();
  /// $XDG_DATA_HOME/halvik when XDG_DATA_HOME is set to an absolute path, else
  /// $HOME/.local/share/halvik (home from the password database if HOME is unset), else an
  /// empty path (which open() turns into an in-memory store with a warning).
  static std::filesystem::path defaultDataDir();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool hasKey(std::string_view key) const;
  /// The stored value, or `def` when the key is missing or holds another kind of value.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0) const;
  std::string getString(std::string_view key, std::string_view def = "") const;

  /// Setting a key replaces its value and its kind.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  void deleteKey(std::string_view key);
  void deleteAll();

  /// Writes every change since the last commit in one transaction.
  void commit();
  /// Whether changes are waiting for commit().
  bool hasPendingChanges() const;

  /// The store file, or an empty path for an in-memory store.
  const std::filesystem::path& filePath() const;

 private:
  using Value = std::variant<int, float, std::string>;
  struct Statements;

  SettingsStore();
  void set(std::string_view key, Value value);
  enum class WriteResult { Written, Busy, Failed };
  WriteResult writePending(std::string* error);
  void closeDb();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> stmts_;
  std::map<std::string, Value, std::less<>> values_;
  // Queued changes: a value to write, or nullopt to delete the key. deleteAll_ empties the
  // table first.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool deleteAll_ = false;
  bool commitFailing_ = false;
  int busyFrames_ = 0;  // commits in a row that found another process holding the lock

  friend struct SettingsStoreOpener;
};

}  // namespace engine
