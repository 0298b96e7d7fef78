/*
 * Exercises whole-file reads and writes, folder creation and removal on a real disk, inside the
 * fixture's own temporary folder. Most tests write through WriteFileAtomic, read back with
 * ReadFile, then list the folder to show that no temporary file stays behind. Failures come back
 * as results whose error text names the path or the cause.
 */
#include <unistd.h>

#include <atomic>
#include <thread>

#include "TempDir.h"
#include "engine/storage/File.h"

namespace Engine::Storage {
namespace {

using FileTest = TempDirTest;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(FileTest, WritesExactBytesAndLeavesNoTemporaryFile) {
  // The length 22 is given because the text holds a NUL: 9 bytes up to the newline, the NUL, 6 for
  // "binary", one 0xff and 5 for " tail".
  const std::string bytes("line one\n\0binary\xff tail", 22);
  ASSERT_TRUE(WriteFileAtomic(Path("a.bin"), bytes).ok);
  const ReadResult r = ReadFile(Path("a.bin"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.data, bytes);
  EXPECT_THAT(Listing(dir), ElementsAre("a.bin"));
}

TEST_F(FileTest, ReplacesExistingContentCompletely) {
  ASSERT_TRUE(WriteFileAtomic(Path("s.txt"), std::string(5000, 'x')).ok);
  // Five bytes over 5000: remains of the longer content would show up as a tail.
  ASSERT_TRUE(WriteFileAtomic(Path("s.txt"), "short").ok);
  EXPECT_EQ(ReadFile(Path("s.txt")).data, "short");
  ASSERT_TRUE(WriteFileAtomic(Path("s.txt"), "").ok);
  const ReadResult empty = ReadFile(Path("s.txt"));
  // An empty file is a successful read, so callers must look at ok and not at whether data is
  // empty.
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.data, "");
  EXPECT_THAT(Listing(dir), ElementsAre("s.txt"));
}

TEST_F(FileTest, FailuresExplainAndLeaveNothingBehind) {
  const Result missingFolder = WriteFileAtomic(Path("no/such/folder/f.txt"), "x");
  EXPECT_FALSE(missingFolder.ok);
  EXPECT_THAT(missingFolder.error, HasSubstr("f.txt"));

  std::filesystem::create_directory(Path("taken"));
  const Result onFolder = WriteFileAtomic(Path("taken"), "x");
  EXPECT_FALSE(onFolder.ok);
  EXPECT_THAT(onFolder.error, HasSubstr("taken"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("taken")));
  EXPECT_THAT(Listing(dir), ElementsAre("taken"));  // no temporary file left

  EXPECT_FALSE(WriteFileAtomic("", "x").ok);
  EXPECT_FALSE(WriteFileAtomic(Path("trailing/"), "x").ok);
}

TEST_F(FileTest, UnwritableFolderKeepsTheOldFile) {
  // Root bypasses the permission bits, so the write would succeed and the test would prove
  // nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  ASSERT_TRUE(WriteFileAtomic(Path("keep.txt"), "old").ok);
  // Without write permission no entry can be added or replaced, yet the old file can still be
  // reached.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const Result r = WriteFileAtomic(Path("keep.txt"), "new");
  // Restored before the checks, so that the folder can be cleaned up whatever they find.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, HasSubstr("Permission denied"));
  EXPECT_EQ(ReadFile(Path("keep.txt")).data, "old");
}

TEST_F(FileTest, ReaderSeesOldOrNewContentNeverAMix) {
  // The two contents differ in both length and letter, so a cut-off or blended read equals
  // neither.
  const std::string a(100000, 'a'), b(200000, 'b');
  const std::string path = Path("swap.txt");
  ASSERT_TRUE(WriteFileAtomic(path, a).ok);
  std::atomic<bool> done{false};
  std::atomic<int> writeFailures{0};
  // The thread counts its failures and the main thread checks them after join. Nothing may return
  // early before the join, since destroying a joinable std::thread ends the process.
  std::thread writer([&] {
    for (int i = 0; i < 40; ++i) {
      // The file starts as a, so i = 0 writes b and each later write switches the content again.
      if (!WriteFileAtomic(path, i % 2 == 0 ? b : a).ok) ++writeFailures;
    }
    done = true;
  });
  int reads = 0, mixed = 0, failed = 0;
  // At least ten reads happen even if the writer finishes first.
  while (!done || reads < 10) {
    const ReadResult r = ReadFile(path);
    if (!r.ok) {
      ++failed;
    } else if (r.data != a && r.data != b) {
      ++mixed;
    }
    ++reads;
  }
  writer.join();
  EXPECT_EQ(writeFailures, 0);
  EXPECT_EQ(failed, 0) << "of " << reads << " reads";
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_THAT(Listing(dir), ElementsAre("swap.txt"));
}

TEST_F(FileTest, ReadErrorsAreClear) {
  const ReadResult missing = ReadFile(Path("missing.txt"));
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.notFound);
  EXPECT_THAT(missing.error, HasSubstr("missing.txt"));
  EXPECT_THAT(missing.error, HasSubstr("No such file"));

  const ReadResult folder = ReadFile(dir);
  EXPECT_FALSE(folder.ok);
  EXPECT_FALSE(folder.notFound);
  EXPECT_THAT(folder.error, HasSubstr("not a regular file"));

  ASSERT_TRUE(WriteFileAtomic(Path("big.txt"), std::string(1000, 'z')).ok);
  // The limit is inclusive: 1000 bytes fail with a limit of 999 and pass with 1000.
  const ReadResult big = ReadFile(Path("big.txt"), 999);
  EXPECT_FALSE(big.ok);
  EXPECT_THAT(big.error, HasSubstr("limit"));
  EXPECT_TRUE(ReadFile(Path("big.txt"), 1000).ok);
}

TEST_F(FileTest, EnsureDirectoryCreatesParentsAndRefusesFiles) {
  const std::string nested = Path("a/b/c");
  EXPECT_TRUE(EnsureDirectory(nested).ok);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(EnsureDirectory(nested).ok);  // again: fine
  ASSERT_TRUE(WriteFileAtomic(Path("file"), "x").ok);
  const Result blocked = EnsureDirectory(Path("file/sub"));
  EXPECT_FALSE(blocked.ok);
  EXPECT_THAT(blocked.error, HasSubstr("file/sub"));
  EXPECT_FALSE(EnsureDirectory(Path("file")).ok);
  EXPECT_FALSE(EnsureDirectory("").ok);
}

TEST_F(FileTest, ExistsAndRemove) {
  ASSERT_TRUE(WriteFileAtomic(Path("r.txt"), "x").ok);
  EXPECT_TRUE(FileExists(Path("r.txt")));
  EXPECT_FALSE(FileExists(dir));  // a folder is not a file
  EXPECT_TRUE(RemoveFile(Path("r.txt")).ok);
  EXPECT_FALSE(FileExists(Path("r.txt")));
  EXPECT_TRUE(RemoveFile(Path("r.txt")).ok);  // already gone
}

}  // namespace
}  // namespace Engine::Storage
