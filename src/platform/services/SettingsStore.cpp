#include "platform/services/SettingsStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/services/Log.h"

namespace fs = std::filesystem;

namespace engine {

struct SettingsStore::Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll}) sqlite3_finalize(s);
  }
};

namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

constexpr int kSchemaVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;
// While the store is being opened, a second game instance committing at the same moment is
// waited for this long. A frame's commit does not wait at all (see commit()).
constexpr int kBusyTimeoutMs = 100;
// The destructor's commit, when the session ends.
constexpr int kFinalBusyTimeoutMs = 1000;
// Frames in a row whose commit found the store locked before that is reported as a failure.
constexpr int kBusyFramesBeforeError = 600;

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  value"
    ") WITHOUT ROWID";

// ReadOnly: the rows were read, but the file cannot take writes (a read-only file, or a header
// that announces a newer write format).
enum class Failure { None, Damaged, Unusable, ReadOnly };

struct OpenError {
  Failure failure = Failure::None;
  std::string reason;
};

std::string pathText(const fs::path& p) { return p.string(); }

// A statement that finalizes itself; used for the one-off queries of opening.
struct Query {
  sqlite3_stmt* stmt = nullptr;
  int rc = SQLITE_OK;
  Query(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Query() { sqlite3_finalize(stmt); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
};

OpenError classify(int rc, sqlite3* db, const fs::path& path) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {Failure::Damaged, reason};
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      // Only a file we are not allowed to read counts as unreadable; running out of file
      // handles gives the same code and must not cost the player a good store.
      // A file we may not read (mode 000, or owned by root after a run with sudo) is not
      // damaged: it stays where it is, with the player's data in it.
      if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0)
        return {Failure::Unusable, "permission denied: the file cannot be read or written: " + reason};
      return {Failure::Unusable, reason};
    default:
      return {Failure::Unusable, reason};
  }
}

// Runs a statement to the end, collecting the first column of each row as text.
int queryColumn(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
  Query q(db, sql);
  if (q.rc != SQLITE_OK) return q.rc;
  int rc;
  while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0));
    rows->emplace_back(text ? text : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) { return queryColumn(db, sql, nullptr); }

// The file holds our table (and nothing else), or is empty and still needs it; *fresh says
// which. Only reads, so another program's database is left exactly as it was.
OpenError checkSchema(sqlite3* db, const fs::path& path, bool* fresh) {
  std::vector<std::string> version, tables, columns;
  int rc = queryColumn(db, "PRAGMA user_version", &version);
  if (rc == SQLITE_OK)
    rc = queryColumn(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                     &tables);
  if (rc != SQLITE_OK) return classify(rc, db, path);
  int userVersion = version.empty() ? 0 : std::atoi(version[0].c_str());
  *fresh = tables.empty() && userVersion == 0;
  if (*fresh) return {};

  if (userVersion == kSchemaVersion && tables == std::vector<std::string>{"settings"}) {
    rc = queryColumn(db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid", &columns);
    if (rc != SQLITE_OK) return classify(rc, db, path);
    if (columns == std::vector<std::string>{"key", "kind", "value"}) return {};
  }
  std::string found;
  for (const std::string& t : tables) found += (found.empty() ? "" : ", ") + t;
  return {Failure::Damaged, "not a settings store: schema version " + std::to_string(userVersion) +
                                ", tables [" + found + "]"};
}

// One transaction, so a crash here leaves an empty file, not half a schema.
OpenError createSchema(sqlite3* db, const fs::path& path) {
  int rc = exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = exec(db, kCreateSchema);
  if (rc == SQLITE_OK) rc = exec(db, "PRAGMA user_version = 1");
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  if (rc == SQLITE_OK) return {};
  OpenError e = classify(rc, db, path);
  exec(db, "ROLLBACK");
  return e;
}

// Reads one row into `values`; false when the value does not fit its kind.
bool readRow(sqlite3_stmt* s, Values* values) {
  std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)),
                  static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  int kind = sqlite3_column_int(s, 1);
  int type = sqlite3_column_type(s, 2);
  if (kind == kKindInt && type == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < INT_MIN || v > INT_MAX) return false;
    values->insert_or_assign(std::move(key), Value{static_cast<int>(v)});
    return true;
  }
  if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
    double d = type == SQLITE_NULL ? NAN : sqlite3_column_double(s, 2);
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
    values->insert_or_assign(std::move(key), Value{static_cast<float>(d)});
    return true;
  }
  if (kind == kKindString && type == SQLITE_TEXT) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    std::string v(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
    values->insert_or_assign(std::move(key), Value{std::move(v)});
    return true;
  }
  return false;
}

OpenError loadRows(sqlite3* db, const fs::path& path, Values* values) {
  Query q(db, "SELECT key, kind, value FROM settings");
  if (q.rc != SQLITE_OK) return classify(q.rc, db, path);
  int rc;
  while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
    if (!readRow(q.stmt, values)) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(q.stmt, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(q.stmt, 0)));
      Log::warning("Settings store " + pathText(path) + ": ignored key " + Log::quoted(key) +
                   " because its value does not fit its kind; setting the key again replaces it.");
    }
  }
  if (rc != SQLITE_DONE) return classify(rc, db, path);
  return {};
}

// Judges what SQLite must not see first: on opening a file whose header does not announce a
// WAL database, SQLite deletes the -wal file beside it, which would destroy the evidence (and
// maybe the data) of a damaged store.
OpenError precheck(const fs::path& path, bool* newerWriteFormat) {
  *newerWriteFormat = false;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  const auto size = fs::file_size(path, ec);
  if (ec) return {};
  if (size == 0) {
    // A store in WAL mode always has its first page in the main file, so frames in a journal
    // beside an empty file belong to something that was lost.
    fs::path wal = path.string() + "-wal";
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > 32 && !ec)
      return {Failure::Damaged, "the file is empty but its journal is not"};
    return {};
  }
  static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  unsigned char head[20] = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};  // SQLite reports why it cannot be read
  std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (got < sizeof kMagic || std::memcmp(head, kMagic, sizeof kMagic) != 0) return {Failure::Damaged, "file is not a database"};
  // Bytes 18 and 19 are the file formats needed to write and to read: a known read format (1
  // or 2) with a newer write format is a file SQLite reads but refuses every write to.
  *newerWriteFormat = got == sizeof head && head[18] > 2 && (head[19] == 1 || head[19] == 2);
  return {};
}

// Opens the file and makes sure it is a sound store of ours; on success *out owns the
// connection and `values` holds every row.
OpenError openDb(const fs::path& path, sqlite3** out, Values* values) {
  bool newerWriteFormat = false;
  if (OpenError e = precheck(path, &newerWriteFormat); e.failure != Failure::None) return e;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  OpenError err;
  if (rc != SQLITE_OK) {
    err = classify(rc, db, path);
  } else if (newerWriteFormat || sqlite3_db_readonly(db, "main") == 1) {
    // Read what is there, write nothing, judge nothing: a file we cannot write is never moved
    // aside, and the session shows the stored values but saves no change.
    const std::string why = newerWriteFormat ? "its header asks for a newer write format" : "the file is read-only";
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::vector<std::string> check;
    bool fresh = false;
    rc = queryColumn(db, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK)
      err = {Failure::Unusable, why + "; reading it failed: " + sqlite3_errmsg(db)};
    else if (check != std::vector<std::string>{"ok"} || checkSchema(db, path, &fresh).failure != Failure::None || fresh)
      err = {Failure::Unusable, why + " and it does not hold a sound settings store"};
    else if (OpenError rows = loadRows(db, path, values); rows.failure != Failure::None)
      err = {Failure::Unusable, why + "; reading it failed: " + rows.reason};
    else
      err = {Failure::ReadOnly, why};
  } else {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Everything that decides whether the file is ours only reads; the journal mode (which
    // rewrites the header) is switched once it is known to be a sound store or a new file.
    std::vector<std::string> check, mode;
    bool fresh = false;
    rc = queryColumn(db, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) {
      err = classify(rc, db, path);
    } else if (check != std::vector<std::string>{"ok"}) {
      err = {Failure::Damaged, "integrity check failed: " + (check.empty() ? std::string("no answer") : check[0])};
    } else {
      err = checkSchema(db, path, &fresh);
    }
    if (err.failure == Failure::None) {
      rc = queryColumn(db, "PRAGMA journal_mode = WAL", &mode);
      if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous = FULL");
      if (rc != SQLITE_OK) err = classify(rc, db, path);
    }
    if (err.failure == Failure::None && fresh) err = createSchema(db, path);
    if (err.failure == Failure::None) err = loadRows(db, path, values);
    if (err.failure == Failure::None && (mode.empty() || mode[0] != "wal"))
      Log::warning("Settings store " + pathText(path) + ": the WAL journal is not available here (mode " +
                   (mode.empty() ? std::string("unknown") : mode[0]) + "); commits stay atomic but are slower.");
  }
  if (err.failure != Failure::None) {
    if (err.failure != Failure::ReadOnly) values->clear();
    sqlite3_close(db);
    return err;
  }
  // From here on a commit never waits for another process's lock: it is skipped and tried
  // again next frame.
  sqlite3_busy_timeout(db, 0);
  *out = db;
  return {};
}

std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// Renames the store and its -wal/-shm files to a free "<file>.damaged-<time>" name. The -wal
// file must go too: SQLite would replay it into the fresh store and bring the damage back.
// Returns the new name, or an empty path (with `error` set) when the files stay where they are.
fs::path moveAside(const fs::path& path, std::string* error) {
  std::string base = path.string() + ".damaged-" + utcStamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
    aside = base + "-" + std::to_string(n);

  fs::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  for (const char* sidecar : {"-wal", "-shm"}) {
    fs::path from = withSuffix(path, sidecar);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, withSuffix(aside, sidecar), ec);
    if (ec) {
      *error = "cannot move " + from.string() + ": " + ec.message();
      std::error_code back;
      fs::rename(aside, path, back);
      return {};
    }
  }
  return aside;
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Steps a statement that returns no rows and readies it for the next use.
bool run(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc == SQLITE_DONE;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
  // The last commit may wait a little for another process's lock: nothing comes after it.
  if (db_) sqlite3_busy_timeout(db_, kFinalBusyTimeoutMs);
  commit();
  closeDb();
}

void SettingsStore::closeDb() {
  stmts_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& dataDir) {
  auto store = inMemory();
  const std::string notSaved = "; settings will not be saved this session.";
  if (dataDir.empty()) {
    Log::warning("No data folder is known (set HOME or XDG_DATA_HOME, or pass --data-dir)" + notSaved);
    return store;
  }
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir, ec)) {
    Log::warning("Cannot create the data folder " + pathText(dataDir) + " (" +
                 (ec ? ec.message() : std::string("a file of that name is in the way")) + ")" + notSaved);
    return store;
  }

  const fs::path path = dataDir / "settings.db";
  sqlite3* db = nullptr;
  OpenError err = openDb(path, &db, &store->values_);
  if (err.failure == Failure::Damaged) {
    std::string moveError;
    fs::path aside = moveAside(path, &moveError);
    if (aside.empty()) {
      Log::warning("Settings store file " + pathText(path) + " is damaged (" + err.reason +
                   ") and could not be moved aside (" + moveError + ")" + notSaved);
      return store;
    }
    Log::warning("Settings store file " + pathText(path) + " is damaged (" + err.reason + "); moved it to " +
                 pathText(aside) + " and started a fresh store.");
    err = openDb(path, &db, &store->values_);
  }
  if (err.failure == Failure::ReadOnly) {
    Log::warning("Settings store file " + pathText(path) + " cannot be written (" + err.reason +
                 "); its values are read and left as they are" + notSaved);
    return store;
  }
  if (err.failure != Failure::None) {
    Log::warning("Cannot use the settings store file " + pathText(path) + " (" + err.reason + ")" + notSaved);
    return store;
  }

  auto stmts = std::make_unique<Statements>();
  const std::pair<sqlite3_stmt**, const char*> sql[] = {
      {&stmts->begin, "BEGIN IMMEDIATE"},
      {&stmts->commit, "COMMIT"},
      {&stmts->rollback, "ROLLBACK"},
      {&stmts->upsert, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"},
      {&stmts->remove, "DELETE FROM settings WHERE key = ?1"},
      {&stmts->removeAll, "DELETE FROM settings"},
  };
  for (const auto& [slot, text] : sql) {
    if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
      Log::warning("Cannot use the settings store file " + pathText(path) + " (" + sqlite3_errmsg(db) + ")" +
                   notSaved);
      stmts.reset();
      sqlite3_close(db);
      return store;
    }
  }
  store->path_ = path;
  store->db_ = db;
  store->stmts_ = std::move(stmts);
  return store;
}

fs::path SettingsStore::defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "halvik";
  const char* home = std::getenv("HOME");
  std::string homeDir = home ? home : "";
  if (homeDir.empty()) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      homeDir = found->pw_dir;
  }
  if (homeDir.empty()) return {};
  return fs::path(homeDir) / ".local" / "share" / "halvik";
}

const fs::path& SettingsStore::filePath() const { return path_; }

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::getInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

void SettingsStore::set(std::string_view key, Value value) {
  values_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}

void SettingsStore::setInt(std::string_view key, int value) { set(key, Value{value}); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, Value{value}); }
void SettingsStore::setString(std::string_view key, std::string_view value) { set(key, Value{std::string(value)}); }

void SettingsStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (deleteAll_) {
    // The table is emptied first anyway; only a set since then needs undoing.
    auto p = pending_.find(key);
    if (p != pending_.end()) pending_.erase(p);
  } else {
    pending_.insert_or_assign(std::string(key), std::nullopt);
  }
}

void SettingsStore::deleteAll() {
  values_.clear();
  pending_.clear();
  deleteAll_ = true;
}

bool SettingsStore::hasPendingChanges() const { return deleteAll_ || !pending_.empty(); }

SettingsStore::WriteResult SettingsStore::writePending(std::string* error) {
  const Statements& s = *stmts_;
  if (int rc = sqlite3_step(s.begin); rc != SQLITE_DONE) {
    sqlite3_reset(s.begin);
    *error = sqlite3_errmsg(db_);
    return (rc & 0xff) == SQLITE_BUSY ? WriteResult::Busy : WriteResult::Failed;
  }
  sqlite3_reset(s.begin);
  bool ok = true;
  if (ok && deleteAll_) ok = run(s.removeAll);
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const auto& [key, change] = *it;
    if (!change) {
      bindText(s.remove, 1, key);
      ok = run(s.remove);
      continue;
    }
    bindText(s.upsert, 1, key);
    if (const int* i = std::get_if<int>(&*change)) {
      sqlite3_bind_int(s.upsert, 2, kKindInt);
      sqlite3_bind_int(s.upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&*change)) {
      sqlite3_bind_int(s.upsert, 2, kKindFloat);
      if (std::isnan(*f))
        sqlite3_bind_null(s.upsert, 3);
      else
        sqlite3_bind_double(s.upsert, 3, *f);
    } else {
      sqlite3_bind_int(s.upsert, 2, kKindString);
      bindText(s.upsert, 3, std::get<std::string>(*change));
    }
    ok = run(s.upsert);
  }
  if (ok) ok = run(s.commit);
  if (!ok) {
    *error = sqlite3_errmsg(db_);
    // Without the rollback the failed transaction would stay open (holding the write lock) and
    // every later BEGIN would fail.
    if (!sqlite3_get_autocommit(db_)) run(s.rollback);
  }
  return ok ? WriteResult::Written : WriteResult::Failed;
}

void SettingsStore::commit() {
  if (!hasPendingChanges()) return;
  if (!db_) {
    pending_.clear();
    deleteAll_ = false;
    return;
  }
  std::string error;
  const WriteResult result = writePending(&error);
  if (result == WriteResult::Written) {
    pending_.clear();
    deleteAll_ = false;
    if (commitFailing_) Log::info("Settings store " + pathText(path_) + ": changes are saved again.");
    commitFailing_ = false;
    busyFrames_ = 0;
    return;
  }
  // Another process holds the lock: this frame's changes wait for the next frame's commit. Only
  // a lock held for many frames in a row is worth a report.
  if (result == WriteResult::Busy && ++busyFrames_ < kBusyFramesBeforeError) return;
  if (!commitFailing_) {
    commitFailing_ = true;
    Log::error("Settings store " + pathText(path_) + ": could not save changes (" + error +
               "); they are kept and saving is tried again at the end of each frame.");
  }
}

}  // namespace engine
