#pragma once
// A fresh data folder per test (tests run in parallel) and a store whose
// warnings are captured instead of printed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/preference_store.h"

namespace roost {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "roost-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A store on the test folder whose warnings land in warnings_.
  std::unique_ptr<PreferenceStore> OpenStore() {
    auto store = std::make_unique<PreferenceStore>();
    store->SetWarningSink([this](std::string_view text) { warnings_.emplace_back(text); });
    opened_ = store->Open(dir_);
    return store;
  }

  std::filesystem::path StoreFile() const { return dir_ / PreferenceStore::kFileName; }

  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Files in the data folder whose name contains `fragment`.
  std::vector<std::filesystem::path> FilesWith(const std::string& fragment) const {
    std::vector<std::filesystem::path> found;
    for (auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().find(fragment) != std::string::npos) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }

  std::filesystem::path root_, dir_;
  std::vector<std::string> warnings_;
  bool opened_ = false;
};

}  // namespace roost
