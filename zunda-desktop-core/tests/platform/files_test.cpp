/*
 * Checks an existence question and the making of a file's parent folders against real temporary
 * trees. Each test builds its own tree, so the tests share no state and may run in any order. A
 * plain no is kept apart from a failure to find out, and failures are compared with the system's
 * English error text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../support/temp_dir.h"
#include "platform/files.h"

namespace zunda::platform {
namespace {

using testing::TempDir;

TEST(Files, OnlyNoSuchFileCountsAsMissing) {
  TempDir dir;
  { std::ofstream(dir.path() / "file") << "x"; }
  std::filesystem::create_directory(dir.path() / "folder");
  // The links name each other by relative target, and neither target has to exist when its link is
  // made. Following loop-a therefore never arrives anywhere.
  std::filesystem::create_symlink("loop-b", dir.path() / "loop-a");
  std::filesystem::create_symlink("loop-a", dir.path() / "loop-b");
  const struct {
    std::filesystem::path path;
    bool exists;
    const char* error;  // null when the answer is a plain yes or no
  } cases[] = {
      {dir.path() / "file", true, nullptr},
      {dir.path() / "folder", true, nullptr},
      {dir.path() / "missing.db", false, nullptr},
      {dir.path() / "missing" / "z.db", false, nullptr},
      {dir.path() / "file" / "z.db", false, nullptr},  // ENOTDIR
      {dir.path() / "loop-a", false, "Too many levels of symbolic links"},
      {dir.path() / std::string(300, 'n'), false, "File name too long"},
  };
  for (const auto& c : cases) {
    Result<bool> exists = path_exists(c.path);
    if (c.error != nullptr) {
      ASSERT_FALSE(exists) << c.path;
      EXPECT_EQ(exists.error(), c.error);
    } else {
      ASSERT_TRUE(exists) << c.path << ": " << exists.error();
      EXPECT_EQ(*exists, c.exists) << c.path;
    }
  }
}

TEST(Files, ParentFoldersAreCreatedAsNeeded) {
  TempDir dir;
  ASSERT_TRUE(create_parent_folders(dir.path() / "a" / "b" / "z.db"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b"));
  EXPECT_TRUE(create_parent_folders(dir.path() / "a" / "b" / "z.db"));
  // A bare file name has no parent part, so there is nothing to create and the call must still
  // succeed.
  EXPECT_TRUE(create_parent_folders("z.db"));
  { std::ofstream(dir.path() / "file") << "x"; }
  // "file" is a regular file, so no "sub" can be made under it.
  Status blocked = create_parent_folders(dir.path() / "file" / "sub" / "z.db");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "Not a directory");
}

}  // namespace
}  // namespace zunda::platform
