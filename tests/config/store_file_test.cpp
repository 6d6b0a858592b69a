/*
 * Exercises StoreFile, which opens only existing regular files, reads and writes bytes at 1-based
 * positions, and creates a file with its folders without replacing one. Each test gets a fresh Pc,
 * a StoreFile built on it and a temporary folder removed afterwards. Every open, read and write
 * advances the Pc's virtual clock by the store's access cost and counts one boundary.
 */
#include "platform/store_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/store_fixture.h"
#include "platform/pc.h"

namespace glorpak {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;
using Status = StoreFile::Status;
using Access = StoreFile::Access;

// pc is declared before file, which is built from it, and folder before path, which is computed
// from it.
class StoreFileTest : public ::testing::Test {
  protected:
    Pc pc;
    StoreFile file{pc};
    TempFolder folder;
    std::string path = folder.path("f.sav");
};

TEST_F(StoreFileTest, ReadsAndWritesAtOneBasedPositions) {
    writeBytes(path, "abcdefghij");
    ASSERT_EQ(file.open(path, Access::ReadWrite), Status::Ok);
    EXPECT_EQ(file.read(1, 3), "abc");
    // From byte 9 of a 10-byte file only "ij" remain; from byte 11, one past the end, nothing.
    EXPECT_EQ(file.read(9, 5), "ij") << "fewer bytes at the end of the file";
    EXPECT_EQ(file.read(11, 2), "");
    // Replaces bytes 4 and 5, "de", and leaves the length unchanged.
    EXPECT_TRUE(file.write(4, "XY"));
    file.close();
    EXPECT_EQ(readBytes(path), "abcXYfghij");
}

TEST_F(StoreFileTest, OpeningNeverCreatesAFile) {
    EXPECT_EQ(file.open(path, Access::Read), Status::Missing);
    EXPECT_EQ(file.open(path, Access::ReadWrite), Status::Missing);
    // A missing folder on the way also gives Missing and is not made.
    EXPECT_EQ(file.open(folder.path("no/such/f.sav"), Access::ReadWrite), Status::Missing);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(StoreFileTest, AReadOnlyOpenCannotWrite) {
    writeBytes(path, "abc");
    ASSERT_EQ(file.open(path, Access::Read), Status::Ok);
    EXPECT_FALSE(file.write(1, "X"));
    file.close();
    EXPECT_EQ(readBytes(path), "abc");
}

TEST_F(StoreFileTest, OnlyARegularFileOpens) {
    // An empty name yields the folder itself with a trailing slash; a folder and a device are both
    // refused.
    EXPECT_EQ(file.open(folder.path(""), Access::Read), Status::NotAFile);
    EXPECT_EQ(file.open("/dev/null", Access::Read), Status::NotAFile);
}

TEST_F(StoreFileTest, CreateMakesTheFoldersAndNeverReplacesAFile) {
    const std::string nested = folder.path("a/b/f.sav");
    EXPECT_EQ(file.create(nested, "made\n"), Status::Ok);
    EXPECT_EQ(readBytes(nested), "made\n");
    // Any status but Ok; the first contents stay.
    EXPECT_NE(file.create(nested, "again\n"), Status::Ok);
    EXPECT_EQ(readBytes(nested), "made\n");
}

TEST_F(StoreFileTest, EachCallIsAPcOperationWithTheStoresCost) {
    writeBytes(path, "abc");
    const std::int64_t before = pc.clock.now();
    const std::uint64_t boundaries = pc.boundaryCount();
    ASSERT_EQ(file.open(path, Access::ReadWrite), Status::Ok);
    file.read(1, 1);
    file.write(1, "x");
    // Open, read and write each add storeAccess to the clock and one boundary.
    EXPECT_EQ(pc.clock.now() - before, 3 * pc.costs.storeAccess);
    EXPECT_EQ(pc.boundaryCount() - boundaries, 3u);
}

}  // namespace
}  // namespace glorpak
