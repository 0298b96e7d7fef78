/*
 * Tests the key-value store Prefs, which keeps typed entries in memory and writes them as one JSON
 * object in the data folder. Prefs is static, so its state outlives a test; the fixture first
 * points the data folder at a fresh directory and then reloads. Tests set values, save, reload and
 * read back, or plant a file by hand and look at what survives loading. Refusals and damaged input
 * are also checked through the messages the error sink collects.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "engine/storage/File.h"
#include "engine/storage/Prefs.h"

namespace Engine::Storage {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PrefsTest : public TempDirTest {
 protected:
  void SetUp() override {
    // The base must run first: Reload then reads the new, empty folder and drops what the previous
    // test left in memory.
    TempDirTest::SetUp();
    Prefs::Reload();
  }
  // What another run of the game would see.
  void SaveAndReload() {
    const Result r = Prefs::Save();
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(r.ok) << r.error;
    Prefs::Reload();
  }
  void WritePrefsFile(const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(Path(Prefs::kFileName), text).ok);
    Prefs::Reload();
  }
};

TEST_F(PrefsTest, EveryTypeRoundTripsThroughTheFile) {
  const int ints[] = {0, -1, 42, INT_MIN, INT_MAX};
  // Compared exactly after the round trip, including 1e-40f, which is subnormal, and 3.0f, which
  // must come back as a float although it is whole.
  const float floats[] = {0.0f, 0.1f, -1e30f, 3.0f, 1e-40f, std::numeric_limits<float>::max()};
  const std::string strings[] = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                 "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", std::string(Prefs::kMaxStringBytes, 'k')};
  for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(Prefs::SetInt("i" + std::to_string(i), ints[i]));
  for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(Prefs::SetFloat("f" + std::to_string(i), floats[i]));
  for (size_t i = 0; i < std::size(strings); ++i) ASSERT_TRUE(Prefs::SetString("s" + std::to_string(i), strings[i]));
  SaveAndReload();
  // The defaults 7 and "d" are not among the stored values, so a lost or retyped key cannot pass
  // unnoticed.
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 7), ints[i]);
  for (size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(Prefs::GetFloat("f" + std::to_string(i), 7), floats[i]);
  for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(Prefs::GetString("s" + std::to_string(i), "d"), strings[i]);
  EXPECT_EQ(Prefs::Count(), std::size(ints) + std::size(floats) + std::size(strings));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PrefsTest, FileIsReadableJsonInTheDataFolder) {
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetInt("GDPRAccepted", 1);
  ASSERT_TRUE(Prefs::Save().ok);
  EXPECT_EQ(Prefs::FilePath(), Path("prefs.json"));
  EXPECT_THAT(Listing(dir), ElementsAre("prefs.json"));
  const nlohmann::json doc = nlohmann::json::parse(ReadFile(Path("prefs.json")).data);
  EXPECT_EQ(doc["GDPRAccepted"], 1);
  EXPECT_TRUE(doc["volume"].is_number_float());
  // The line break must follow the number directly, so volume has to be the last entry, with no
  // comma after it.
  EXPECT_THAT(ReadFile(Path("prefs.json")).data, HasSubstr("0.1\n"));  // shortest form, not 0.1000000015
}

TEST_F(PrefsTest, MissingOrOtherTypedKeysGiveTheDefault) {
  EXPECT_EQ(Prefs::GetInt("nope"), 0);
  EXPECT_EQ(Prefs::GetInt("nope", -5), -5);
  EXPECT_EQ(Prefs::GetFloat("nope", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString("nope", "dflt"), "dflt");
  EXPECT_FALSE(Prefs::HasKey("nope"));
  Prefs::SetFloat("f", 1.5f);
  // No conversion takes place: 1.5 is not cut to 1, the caller gets the default 9.
  EXPECT_EQ(Prefs::GetInt("f", 9), 9);
  EXPECT_EQ(Prefs::GetString("f", "x"), "x");
  EXPECT_TRUE(Prefs::HasKey("f"));
  Prefs::SetString("f", "now a string");  // a key holds one type at a time
  EXPECT_EQ(Prefs::GetFloat("f", -1), -1.0f);
  EXPECT_EQ(Prefs::GetString("f"), "now a string");
  // A float key written as an integer by hand stays an int, as it reads.
  WritePrefsFile(R"({"whole": 3, "real": 3.0})");
  EXPECT_EQ(Prefs::GetInt("whole", 0), 3);
  EXPECT_EQ(Prefs::GetFloat("whole", -1), -1.0f);
  EXPECT_EQ(Prefs::GetFloat("real", -1), 3.0f);
}

TEST_F(PrefsTest, DeletesPersist) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  // Both keys reach the file first, so the delete has to remove "a" from disk and not just from
  // memory.
  SaveAndReload();
  Prefs::DeleteKey("a");
  Prefs::DeleteKey("never-there");
  SaveAndReload();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("b"), 2);
  Prefs::DeleteAll();
  SaveAndReload();
  EXPECT_EQ(Prefs::Count(), 0u);
  // An emptied store is still written, as an empty object, and the file is not removed.
  EXPECT_EQ(ReadFile(Path("prefs.json")).data, "{}\n");
}

TEST_F(PrefsTest, ReloadDropsUnsavedChangesAndSaveSkipsWhenClean) {
  ASSERT_TRUE(Prefs::Save().ok);
  EXPECT_FALSE(FileExists(Path("prefs.json")));  // nothing to write yet
  Prefs::SetInt("kept", 1);
  ASSERT_TRUE(Prefs::Save().ok);
  Prefs::SetInt("lost", 2);
  Prefs::Reload();
  EXPECT_TRUE(Prefs::HasKey("kept"));
  EXPECT_FALSE(Prefs::HasKey("lost"));
}

// One damaged file: name becomes part of the test's name, text is the exact content written.
struct CorruptCase {
  const char* name;
  const char* text;
};

// The array and the string are valid JSON, but the top level must be an object, so they are
// handled like unreadable text.
const CorruptCase kCorruptCases[] = {
    {"truncated", R"({"a": 1,)"}, {"garbage", "not json at all"}, {"empty", ""},
    {"array", "[1, 2, 3]"},       {"string", "\"text\""},         {"binary", "\x01\x02\xff{"},
};

// PrefsTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PrefsCorrupt : public PrefsTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorrupt, IsKeptAsideReportedAndTheStoreStartsEmpty) {
  const CorruptCase& c = GetParam();
  WritePrefsFile(c.text);
  EXPECT_EQ(Prefs::Count(), 0u);
  // The truncated case holds "a": 1 before the cut; getting -1 shows that nothing is salvaged from
  // a broken file.
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
  EXPECT_THAT(Listing(dir), ElementsAre("prefs.json.corrupt"));
  EXPECT_EQ(ReadFile(Path("prefs.json.corrupt")).data, c.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("prefs.json.corrupt"));
  // The game carries on and saves a good file next to the kept one.
  Prefs::SetInt("a", 5);
  SaveAndReload();
  EXPECT_EQ(Prefs::GetInt("a"), 5);
  EXPECT_THAT(Listing(dir), ElementsAre("prefs.json", "prefs.json.corrupt"));
  // Still the one message from the first load: saving and loading the good file adds none.
  EXPECT_EQ(errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, PrefsCorrupt, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, BadEntriesAreDroppedOneByOne) {
  // Ten entries, of which a, ok and neg are kept. The seven dropped are the list, the bool, 1e300
  // (too big for a float), 99999999999 (too big for an int), the null, the object and the empty
  // key.
  WritePrefsFile(R"({"a": 1, "list": [1], "flag": true, "huge": 1e300, "ok": "yes", "big": 99999999999,
                     "neg": -3, "nothing": null, "obj": {"x": 1}, "": 4})");
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(Prefs::GetInt("neg"), -3);
  EXPECT_EQ(Prefs::GetString("ok"), "yes");
  EXPECT_EQ(Prefs::Count(), 3u);
  // One message covers all dropped entries, so a badly damaged file does not flood the sink.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("7 entries"));
  EXPECT_FALSE(FileExists(Path("prefs.json.corrupt")));
}

TEST_F(PrefsTest, BoundsOnKeysValuesAndCount) {
  EXPECT_FALSE(Prefs::SetInt("", 1));
  EXPECT_FALSE(Prefs::SetInt(std::string(Prefs::kMaxKeyBytes + 1, 'k'), 1));
  EXPECT_TRUE(Prefs::SetInt(std::string(Prefs::kMaxKeyBytes, 'k'), 1));
  EXPECT_FALSE(Prefs::SetString("s", std::string(Prefs::kMaxStringBytes + 1, 'v')));
  EXPECT_FALSE(Prefs::SetFloat("nan", std::nanf("")));
  EXPECT_FALSE(Prefs::SetFloat("inf", std::numeric_limits<float>::infinity()));
  // One message for each of the five refused calls above; the accepted key of exactly kMaxKeyBytes
  // adds none.
  EXPECT_EQ(errors.size(), 5u);
  EXPECT_FALSE(Prefs::HasKey("s"));
  EXPECT_FALSE(Prefs::HasKey("nan"));

  // Removes the long key stored above, so the loop can fill all kMaxKeys places.
  Prefs::DeleteAll();
  for (size_t i = 0; i < Prefs::kMaxKeys; ++i) ASSERT_TRUE(Prefs::SetInt("k" + std::to_string(i), 1)) << i;
  EXPECT_FALSE(Prefs::SetInt("one-too-many", 1));
  EXPECT_TRUE(Prefs::SetInt("k0", 2));  // replacing is not growing
  Prefs::DeleteKey("k1");
  EXPECT_TRUE(Prefs::SetInt("now-fits", 1));
  EXPECT_EQ(Prefs::Count(), Prefs::kMaxKeys);
}

TEST_F(PrefsTest, TotalSizeIsBounded) {
  const std::string big(Prefs::kMaxStringBytes, 'x');
  size_t stored = 0;
  for (size_t i = 0; i < Prefs::kMaxKeys; ++i) {
    // Stops at the first refusal. With 63 stored, the values alone take 63 * 16384 = 1,032,192
    // bytes, and s63 is the one turned away.
    if (!Prefs::SetString("s" + std::to_string(i), big)) break;
    ++stored;
  }
  // Shows that the size limit was met before the limit on the number of keys.
  EXPECT_LT(stored, Prefs::kMaxKeys);
  EXPECT_LE(stored * big.size(), Prefs::kMaxTotalBytes);
  EXPECT_TRUE(AnyErrorContains("full"));
  // 63 strings of 16 KiB leave about 16 KB: small entries still fit after a big one is refused.
  EXPECT_EQ(stored, 63u);
  EXPECT_TRUE(Prefs::SetInt("small", 1));
}

TEST_F(PrefsTest, FollowsTheDataFolderOverride) {
  Prefs::SetString("where", "first");
  ASSERT_TRUE(Prefs::Save().ok);
  const std::string second = Path("second/nested");  // created on save
  SetDataDirectory(second);
  // There is no Reload after the switch: Prefs has to notice the new folder by itself and drop the
  // entries of the old one.
  EXPECT_FALSE(Prefs::HasKey("where"));
  Prefs::SetString("where", "second");
  ASSERT_TRUE(Prefs::Save().ok);
  EXPECT_TRUE(FileExists(second + "/prefs.json"));
  SetDataDirectory(dir);
  EXPECT_EQ(Prefs::GetString("where"), "first");
}

TEST_F(PrefsTest, SaveFailureIsReportedAndReturned) {
  ASSERT_TRUE(WriteFileAtomic(Path("blocker"), "a file, not a folder").ok);
  // A regular file stands where the data folder should be, so no prefs file can be created under
  // it.
  SetDataDirectory(Path("blocker"));
  Prefs::SetInt("x", 1);
  const Result r = Prefs::Save();
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, HasSubstr("blocker"));
  EXPECT_TRUE(AnyErrorContains("save failed"));
  EXPECT_EQ(Prefs::GetInt("x"), 1);  // still in memory for a later attempt
}

}  // namespace
}  // namespace Engine::Storage
