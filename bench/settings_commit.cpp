// A frame's settings commit: K changed rows (K = 1, 10, 100) written through
// SettingsStore::commit, against the same rows written straight through SQLite (one prepared
// INSERT OR REPLACE in a BEGIN IMMEDIATE/COMMIT, same schema, WAL, synchronous=FULL). Both run
// in each iteration, one after the other, so disk noise falls on both alike. The reported time
// is the store's; counters: store_us and raw_us per commit, ratio = store / raw.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

fs::path freshDir(const char* what) {
  static int counter = 0;
  fs::path dir = fs::temp_directory_path() /
                 ("halvik-bench-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void mustExec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

sqlite3_stmt* mustPrepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
  return s;
}

void mustStep(sqlite3_stmt* s) {
  if (sqlite3_step(s) != SQLITE_DONE) std::abort();
  sqlite3_reset(s);
}

// The same rows written with nothing but SQLite's own calls.
struct RawStore {
  sqlite3* db = nullptr;
  sqlite3_stmt *begin, *commit, *upsert;
  explicit RawStore(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    mustExec(db, "PRAGMA journal_mode = WAL");
    mustExec(db, "PRAGMA synchronous = FULL");
    mustExec(db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    begin = mustPrepare(db, "BEGIN IMMEDIATE");
    commit = mustPrepare(db, "COMMIT");
    upsert = mustPrepare(db, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
  }
  ~RawStore() {
    for (sqlite3_stmt* s : {begin, commit, upsert}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void write(const std::vector<std::string>& keys, int value) {
    mustStep(begin);
    for (const std::string& k : keys) {
      sqlite3_bind_text(upsert, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, 0);
      sqlite3_bind_int(upsert, 3, value);
      mustStep(upsert);
    }
    mustStep(commit);
  }
};

void BM_SettingsCommit(benchmark::State& state) {
  engine::Log::setEcho(false);
  const auto k = static_cast<int>(state.range(0));
  std::vector<std::string> keys;
  for (int i = 0; i < k; ++i) keys.push_back("options/key" + std::to_string(i));

  const fs::path storeDir = freshDir("store"), rawDir = freshDir("raw");
  {
    auto store = engine::SettingsStore::open(storeDir);
    RawStore raw(rawDir / "settings.db");
    using Clock = std::chrono::steady_clock;
    double storeSeconds = 0, rawSeconds = 0;
    int value = 0;
    for (auto _ : state) {
      ++value;
      auto t0 = Clock::now();
      raw.write(keys, value);
      auto t1 = Clock::now();
      for (const std::string& key : keys) store->setInt(key, value);
      store->commit();
      auto t2 = Clock::now();
      const double s = std::chrono::duration<double>(t2 - t1).count();
      rawSeconds += std::chrono::duration<double>(t1 - t0).count();
      storeSeconds += s;
      state.SetIterationTime(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["store_us"] = storeSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? storeSeconds / rawSeconds : 0;
    state.SetItemsProcessed(state.iterations() * k);
  }
  fs::remove_all(storeDir);
  fs::remove_all(rawDir);
}
BENCHMARK(BM_SettingsCommit)->Arg(1)->Arg(10)->Arg(100)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
