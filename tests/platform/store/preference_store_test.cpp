/*
 * Checks what a preference store keeps in memory, what it writes to its file and when. The tests
 * change values through one store and then read them through another opened on the same folder, so
 * a value that comes back must have passed through the file. OpenStore sets opened_ anew on each
 * call, while warnings_ keeps growing through a test, so an empty list at the end covers every
 * open before it. The last test blocks the folder and checks that the store still works from
 * memory.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace roost {
namespace {

// The bits of a float, for exact comparison: == calls -0.0f and 0.0f equal, but their bits are
// 0x80000000 and 0.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST_F(StoreTest, FlushedValuesSurviveReopening) {
  const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity()};
  {
    // The block destroys this store before the next one opens, so the reads further down cannot
    // come from its memory.
    auto store = OpenStore();
    ASSERT_TRUE(opened_);
    EXPECT_TRUE(std::filesystem::is_directory(dir_));
    store->SetInt("Currency", 10);
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetString("PlayerName", "General KoKoKo");
    store->SetString("empty", "");
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingChanges());
  }
  auto store = OpenStore();
  ASSERT_TRUE(opened_);
  EXPECT_EQ(store->GetInt("Currency"), 10);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->GetString("PlayerName"), "General KoKoKo");
  EXPECT_TRUE(store->HasKey("empty"));
  // The stored value wins over the default, so a key that is present is not taken for a missing
  // one.
  EXPECT_EQ(store->GetString("empty", "def"), "");
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i))), Bits(floats[i])) << i;
  EXPECT_TRUE(warnings_.empty());
}

// A key has one type; reads with another type give the default, and a set
// with another type replaces the value.
TEST_F(StoreTest, ReadsWithAnotherTypeGiveTheDefault) {
  auto store = OpenStore();
  store->SetInt("int", 5);
  store->SetFloat("float", 2.5f);
  store->SetString("string", "7");
  // The first pass reads values still held by the store that set them, the second reads them from
  // a reopened file, where the types must have been kept too.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "def"), "def");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "def"), "def");
    EXPECT_EQ(store->GetInt("string", -1), -1);
    EXPECT_EQ(store->GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("missing", -1), -1);
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_TRUE(store->HasKey("int") && store->HasKey("float") && store->HasKey("string"));
    // The same after a round trip through the file.
    ASSERT_TRUE(store->Flush());
    // The new store opens before the assignment destroys the old one. Without the Flush above it
    // would read the file too early and miss the old store's changes.
    store = OpenStore();
  }
  store->SetString("int", "now text");
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetString("int"), "now text");
  ASSERT_TRUE(store->Flush());
  store = OpenStore();
  EXPECT_EQ(store->GetString("int"), "now text");
}

// Keys and values reach SQLite only as bound parameters: text that would break
// or change a statement built by splicing is stored like any other.
TEST_F(StoreTest, KeysAndValuesWithSqlSyntaxAreStoredVerbatim) {
  const std::vector<std::string> texts = {
      "it's",        "\"quoted\"",         "'); DROP TABLE prefs; --",     "x' OR '1'='1",           "",
      "%s%n?1:name", "Директор курятника", std::string("nul\0inside", 10), std::string(100000, 'k'),
  };
  {
    auto store = OpenStore();
    for (size_t i = 0; i < texts.size(); ++i) {
      // Each text is a key once and a value once: text i holds text i + 1, and the last holds the
      // first. The same text with "_" added holds the index, so the odd keys are tried with
      // integers as well.
      store->SetString(texts[i], texts[(i + 1) % texts.size()]);
      store->SetInt(texts[i] + "_", static_cast<int>(i));
    }
    ASSERT_TRUE(store->Flush());
    // Deleting takes a key with SQL syntax too. Only this integer key goes; the string under
    // texts[2] itself must stay, and so must the table.
    store->DeleteKey(texts[2] + "_");
    ASSERT_TRUE(store->Flush());
  }
  auto store = OpenStore();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(store->GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]) << i;
    EXPECT_EQ(store->GetInt(texts[i] + "_", -1), i == 2 ? -1 : static_cast<int>(i)) << i;
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, ChangesReachTheFileOnlyAtFlushCloseOrDestruction) {
  auto writer = OpenStore();
  writer->SetInt("coins", 1);
  EXPECT_TRUE(writer->HasPendingChanges());
  EXPECT_FALSE(OpenStore()->HasKey("coins"));
  ASSERT_TRUE(writer->Flush());
  EXPECT_EQ(OpenStore()->GetInt("coins"), 1);

  writer->SetInt("coins", 2);
  // Close writes the pending change without a Flush, and below, destroying the store does the
  // same.
  writer->Close();
  EXPECT_EQ(writer->GetInt("coins"), 2);  // still readable after Close
  EXPECT_EQ(OpenStore()->GetInt("coins"), 2);

  writer = OpenStore();
  writer->SetInt("coins", 3);
  writer.reset();
  EXPECT_EQ(OpenStore()->GetInt("coins"), 3);
}

TEST_F(StoreTest, DeletesPersistAndAnUnflushedDeleteAllLosesNothing) {
  auto store = OpenStore();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->SetString("c", "3");
  ASSERT_TRUE(store->Flush());
  store->DeleteKey("a");
  store->DeleteKey("never-set");
  EXPECT_FALSE(store->HasKey("a"));
  ASSERT_TRUE(store->Flush());

  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
  // Another store on the file never saw the DeleteAll.
  EXPECT_EQ(OpenStore()->GetInt("b"), 2);
  EXPECT_FALSE(OpenStore()->HasKey("a"));

  // This flush writes the DeleteAll and the later set together, in that order: b and c are gone
  // from the file, but d, set afterwards, stays.
  store->SetInt("d", 4);
  ASSERT_TRUE(store->Flush());
  store = OpenStore();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(StoreTest, FolderThatCannotBeUsedKeepsValuesInMemory) {
  std::filesystem::create_directories(root_);
  // A plain file now has the folder's name, so the store can neither create the folder nor open a
  // file in it.
  WriteFile(dir_, "a file where the folder should be");
  auto store = OpenStore();
  EXPECT_FALSE(opened_);
  EXPECT_TRUE(store->IsOpen());
  EXPECT_FALSE(store->IsPersistent());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("memory only"), std::string::npos) << warnings_[0];

  store->SetInt("coins", 5);
  EXPECT_EQ(store->GetInt("coins"), 5);
  // With nowhere to write, Flush reports failure and the change stays pending, though it can still
  // be read.
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_EQ(ReadFile(dir_), "a file where the folder should be");

  PreferenceStore memory;
  memory.OpenInMemory();
  memory.SetString("k", "v");
  // A store opened in memory on purpose has no file to miss, so here Flush succeeds.
  EXPECT_TRUE(memory.Flush());
  EXPECT_EQ(memory.GetString("k"), "v");
}

}  // namespace
}  // namespace roost
