// A store opened on a fresh file in a temporary folder, one per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../support/temp_dir.h"
#include "store/store.h"

namespace zunda::testing {

class OpenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<Store> opened = Store::open(path_);
    ASSERT_TRUE(opened) << opened.error();
    store_.emplace(std::move(opened).value());
  }
  Store& store() { return *store_; }
  TempDir dir_;
  std::filesystem::path path_ = dir_ / "zunda-redirazora.db";
  std::optional<Store> store_;
};

}  // namespace zunda::testing
