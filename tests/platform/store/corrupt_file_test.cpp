// A store file that cannot be read is moved aside byte for byte, and a fresh
// store takes its place.

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store_fixture.h"

namespace roost {
namespace {

std::string Garbage(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return bytes;
}

// Each maker leaves a bad file at `path`.
using Maker = void (*)(const std::filesystem::path& path);

void GarbageBytes(const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << Garbage(5000, 1); }

void DatabaseHeaderThenGarbage(const std::filesystem::path& p) {
  std::ofstream(p, std::ios::binary) << std::string("SQLite format 3", 16) + Garbage(8192, 2);
}

// A real store with enough values to fill several pages, then one page
// overwritten in the middle of the file.
void DamagedPage(const std::filesystem::path& p) {
  {
    PreferenceStore store;
    store.SetWarningSink([](std::string_view) {});
    store.Open(p.parent_path());
    for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'x'));
    store.Close();
  }
  std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(4096 * 3 + 100);
  f << std::string(3000, '\xA5');
}

// A database of some other program, with a "prefs" table of other columns.
void ForeignDatabase(const std::filesystem::path& p) {
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES(1, x'00ff')",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct CorruptCase {
  const char* name;
  Maker make;
};

TEST_F(StoreTest, UnreadableFileIsMovedAsideIntactAndAFreshStoreStarts) {
  const CorruptCase cases[] = {
      {"garbage bytes", GarbageBytes},
      {"database header then garbage", DatabaseHeaderThenGarbage},
      {"damaged page", DamagedPage},
      {"foreign database", ForeignDatabase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    c.make(StoreFile());
    const std::string original = ReadFile(StoreFile());
    warnings_.clear();

    auto store = OpenStore();
    EXPECT_TRUE(opened_);
    EXPECT_TRUE(store->IsPersistent());
    // The main file, with any journal files beside it.
    auto moved = FilesWith(".corrupt-");
    std::erase_if(moved, [](const std::filesystem::path& p) {
      std::string name = p.string();
      return name.ends_with("-wal") || name.ends_with("-shm");
    });
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(moved[0]) == original) << "moved file differs from the original";
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(moved[0].string()), std::string::npos) << warnings_[0];

    // The fresh store starts empty and keeps what is flushed into it.
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("Currency", 10);
    ASSERT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Currency"), 10);
    EXPECT_TRUE(ReadFile(moved[0]) == original) << "moved file differs from the original";
  }
}

// A second bad file in the same second gets a name of its own.
TEST_F(StoreTest, MovedAsideFilesAreNeverOverwritten) {
  std::filesystem::create_directories(dir_);
  GarbageBytes(StoreFile());
  const std::string first = ReadFile(StoreFile());
  OpenStore().reset();
  WriteFile(StoreFile(), "second bad file");
  // Leave a stale write-ahead log beside it: it belongs to the bad file.
  WriteFile(dir_ / (std::string(PreferenceStore::kFileName) + "-wal"), "stale log");
  OpenStore().reset();

  // SQLite's shared-memory index (-shm) goes along too; only the main files
  // and the log carry data.
  auto moved = FilesWith(".corrupt-");
  std::vector<std::string> contents;
  for (auto& p : moved)
    if (p.string().find("-shm") == std::string::npos) contents.push_back(ReadFile(p));
  std::sort(contents.begin(), contents.end());
  std::vector<std::string> want = {first, "second bad file", "stale log"};
  std::sort(want.begin(), want.end());
  EXPECT_TRUE(contents == want) << contents.size() << " data files moved aside";
  EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string(PreferenceStore::kFileName) + "-wal")) &&
               ReadFile(dir_ / (std::string(PreferenceStore::kFileName) + "-wal")) == "stale log");
  EXPECT_EQ(warnings_.size(), 2u);
}

}  // namespace
}  // namespace roost
