// The level progress record: its XML form, first copy from the seed, and recovery of damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "progress/data_loader.hpp"
#include "support/store_fixture.hpp"
#include "util/stored_keys.hpp"

using Record = PlayerDataSerializer;

// The text is compared character for character, so attribute order, spacing and the closing key
// element are all part of the format. A change to any of them in ToXml fails here even if Parse
// would still read the result.
TEST(ProgressXml, WritesTheRecordFormat) {
  // The second map has an empty name, for which the Name attribute is left out rather than written
  // empty. UnLocked goes out under the attribute Locked with the same truth value, so an open
  // level carries Locked="true".
  std::vector<Player> maps = {{1, "1-01", true, 3, 61500}, {2, "", false, 0, 0}};
  EXPECT_EQ(Record::ToXml(maps),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><WorldMap><Maps>"
            "<Map Level=\"1\" Name=\"1-01\" Locked=\"true\" Stars=\"3\" HightScore=\"61500\"/>"
            "<Map Level=\"2\" Locked=\"false\" Stars=\"0\" HightScore=\"0\"/>"
            "</Maps><key>DATA</key></WorldMap>");
}

TEST(ProgressXml, RoundTripsIncludingLargeScores) {
  // Nine million million does not fit in 32 bits, so the score must stay 64 bits wide through both
  // writing and reading. The third map shows that a name left out on writing comes back as an
  // empty string.
  std::vector<Player> maps = {{1, "1-01", true, 3, 9'000'000'000'000LL}, {2, "1-02", false, 0, 0},
                              {3, "", true, 1, 35001}};
  auto back = Record::Parse(Record::ToXml(maps));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, maps);
}

// Despite its name, the attribute Locked holds the open flag: "true" reads as UnLocked true.
// Inverting it in the reader alone would close the levels a player has opened and open the others.
TEST(ProgressXml, ReadsLockedAttributeWithoutInverting) {
  auto maps = Record::Parse(
      "<?xml version=\"1.0\"?>\n<WorldMap xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "  <Maps>\n    <Map Level=\"1\" Name=\"1-01\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\" />\n"
      "    <Map Level=\"2\" Name=\"1-02\" Locked=\"false\" Stars=\"0\" HightScore=\"0\" />\n  </Maps>\n"
      "  <key>DATA</key>\n</WorldMap>\n");
  // An assertion rather than an expectation, because the lines below dereference the optional. The
  // size check after it guards the indexing in the same way.
  ASSERT_TRUE(maps);
  ASSERT_EQ(maps->size(), 2u);
  EXPECT_TRUE((*maps)[0].UnLocked);
  EXPECT_FALSE((*maps)[1].UnLocked);
  EXPECT_EQ((*maps)[0].Stars, 2);
  EXPECT_EQ((*maps)[0].HightScore, 40000);
}

TEST(ProgressXml, RejectsTextThatIsNotARecord) {
  // The third and fifth texts are well-formed XML with a single bad value, a Level that is no
  // number and a Locked that is neither true nor false. One such entry fails the whole parse
  // instead of being skipped.
  for (const char* bad : {"", "garbage", "<WorldMap><Maps><Map Level=\"x\" Locked=\"true\" Stars=\"0\" "
                                         "HightScore=\"0\"/></Maps></WorldMap>",
                          "<Other/>", "<WorldMap><Maps><Map Level=\"1\" Locked=\"maybe\" Stars=\"0\" "
                                      "HightScore=\"0\"/></Maps></WorldMap>"})
    EXPECT_FALSE(Record::Parse(bad)) << bad;
}

// Records written in other hands than the game's own: each reads as any XML reader reads it,
// whatever way the text is laid out, and a text that is not a whole record reads as nothing.
TEST(ProgressXml, ReadsEveryLayoutOfTheSameRecordAlike) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><WorldMap><Maps>";
  const std::string tail = "</Maps><key>DATA</key></WorldMap>";
  const std::string one = "<Map Level=\"1\" Name=\"1-01\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>";
  const std::string two = "<Map Level=\"2\" Name=\"1-02\" Locked=\"false\" Stars=\"0\" HightScore=\"0\"/>";
  const std::vector<Player> both = {{1, "1-01", true, 2, 40000}, {2, "1-02", false, 0, 0}};
  // Most cases spell the same level 1 entry in different ways, so only the expected name varies. A
  // layout that disturbed the level, stars or score would differ from this fixed entry.
  const auto named = [](std::string name) { return std::vector<Player>{{1, std::move(name), true, 2, 40000}}; };
  const auto with = [&](const std::string& map) { return head + map + tail; };
  struct Case {
    const char* name;
    std::string text;
    // No value means the text must be refused. This differs from an empty vector, which is
    // expected for a whole record whose Maps element has no entries.
    std::optional<std::vector<Player>> maps;
  };
  // Prefixes count differently by place: w:Map is read as Map, but x:Level="7" does not replace
  // Level="1". Of two equal attributes the first wins, TRUE is accepted for true, and a tab inside
  // a name becomes a blank. In the last case the zero byte is appended as a char, so the text
  // after it still belongs to the string and its length.
  const Case cases[] = {
      {"the game's own", head + one + two + tail, both},
      {"indented, CRLF, no key",
       "<?xml version=\"1.0\"?>\r\n<WorldMap>\r\n  <Maps>\r\n    " + one + "\r\n    " + two + "\r\n  </Maps>\r\n</WorldMap>\r\n",
       both},
      {"single quotes, other order, spaces around =",
       with("<Map HightScore='40000' Stars = '2' Locked='TRUE' Name='1-01' Level='1' />"), named("1-01")},
      {"an unknown attribute and a prefixed look-alike",
       with("<Map Level=\"1\" x:Level=\"7\" Colour=\"red\" Name=\"1-01\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"),
       named("1-01")},
      {"no name", with("<Map Level=\"1\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"), named("")},
      {"an entity and a > in the name",
       with("<Map Level=\"1\" Name=\"a&amp;b>c\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"), named("a&b>c")},
      {"a tab in the name", with("<Map Level=\"1\" Name=\"a\tb\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"),
       named("a b")},
      {"a comment, a namespace and a prefixed element",
       "<WorldMap xmlns:w=\"urn:w\"><!-- saved --><w:Maps><w:Map Level=\"1\" Name=\"1-01\" Locked=\"true\" "
       "Stars=\"2\" HightScore=\"40000\"></w:Map></w:Maps></WorldMap>",
       named("1-01")},
      {"the first of two levels", with("<Map Level=\"1\" Level=\"5\" Name=\"1-01\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"),
       named("1-01")},
      {"a plus and a blank before a number",
       with("<Map Level=\"+1\" Name=\"1-01\" Locked=\"true\" Stars=\" 2\" HightScore=\"40000\"/>"), named("1-01")},
      {"another element after the record", head + one + two + tail + "<Other/>", both},
      {"an empty list", head + tail, std::vector<Player>{}},
      {"cut off inside the list", head + one + two.substr(0, 20), std::nullopt},
      {"cut off after the list", head + one + "</Maps>", std::nullopt},
      {"an attribute without a gap", with("<Map Level=\"1\"Name=\"1-01\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"),
       std::nullopt},
      {"an attribute starting with a digit",
       with("<Map 9a=\"1\" Level=\"1\" Name=\"1-01\" Locked=\"true\" Stars=\"2\" HightScore=\"40000\"/>"), std::nullopt},
      {"a missing field", with("<Map Level=\"1\" Name=\"1-01\" Locked=\"true\" Stars=\"2\"/>"), std::nullopt},
      {"a fraction", with("<Map Level=\"1\" Name=\"1-01\" Locked=\"true\" Stars=\"2.5\" HightScore=\"40000\"/>"),
       std::nullopt},
      {"another element in the list", head + one + "<Note/>" + tail, std::nullopt},
      {"a text cut at a zero byte", std::string(head + one) + '\0' + two + tail, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Record::Parse(c.text), c.maps);
  }
}

using ProgressStore = StoreFixture;

TEST_F(ProgressStore, FirstOpeningCopiesTheSeedOnce) {
  auto maps = Record::EnsureRecord();
  // 297 is three worlds of 99 levels. Level n sits at index n - 1, so world 2 starts at index 99
  // and world 3 at index 198.
  ASSERT_EQ(maps.size(), 297u);
  // This key marks the seed as already copied. Once it reads "False", a record that is absent
  // counts as damage and no longer as a first launch, as the recovery test below relies on.
  EXPECT_EQ(gf::PlayerPrefs::GetString("FIRSSSTTIME"), "False");
  // A later win written to the record survives the next opening.
  Record r;
  // The record's own list is filled from the store before Update, so that the win is added to the
  // full list of levels.
  r.Maps = r.LoadPref();
  // Update takes the level number, counted from 1, so level 2 is found again at index 1 below.
  r.Update(2, Player{2, "1-02", true, 2, 40000});
  auto again = Record::EnsureRecord();
  EXPECT_EQ(again[1], (Player{2, "1-02", true, 2, 40000}));
  // A sound record must not go through the repair, and the repair would have left a backup behind.
  EXPECT_FALSE(gf::PlayerPrefs::HasKey(StoredKeys::ProgressBackup.name));
}

TEST_F(ProgressStore, UpdateOutsideTheListChangesNothing) {
  Record r;
  r.Maps = Record::EnsureRecord();
  const std::string before = gf::PlayerPrefs::GetString("DATA");
  // 0 and 298 are the nearest numbers outside the valid range of 1 to 297. The stored text is
  // compared, so even a rewrite that altered just one entry would show.
  r.Update(0, Player{0, "x", true, 3, 1});
  r.Update(298, Player{298, "x", true, 3, 1});
  EXPECT_EQ(gf::PlayerPrefs::GetString("DATA"), before);
}

// A damaged record is rebuilt from the seed, keeps what can be read and the damaged text.
TEST_F(ProgressStore, DamagedRecordIsRecovered) {
  auto progressed = SeedMaps();
  progressed[0] = {1, "1-01", true, 3, 61500};
  progressed[1] = {2, "1-02", true, 1, 20000};
  // Level 3 is open but has no stars. It tells a level that was merely opened apart from a won
  // one: the repair must keep it open without opening level 4.
  progressed[2] = {3, "1-03", true, 0, 0};
  const std::string full = Record::ToXml(progressed);
  // The cut falls 20 characters into the entry of level 5, which leaves levels 1 to 4 whole and
  // the fifth broken. The closing quote in the search text keeps it from matching level 50 or any
  // other number starting with 5.
  const std::string truncated = full.substr(0, full.find("<Map Level=\"5\"") + 20);
  // This text is valid XML with 50 sound entries, so parsing alone accepts it. Just the number of
  // levels reveals that it is incomplete.
  const std::string shortRecord =
      Record::ToXml(std::vector<Player>(progressed.begin(), progressed.begin() + 50));

  struct Case {
    const char* what;
    std::string stored;
    bool carries;  // the three played levels can be read back
  } cases[] = {
      {"missing", "", false},
      {"garbage", "\x01\x02 not xml at all", false},
      {"truncated", truncated, true},
      {"short", shortRecord, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gf::PlayerPrefs::DeleteAll();
    // Without this mark the missing record would be taken for a first launch and seeded in the
    // ordinary way, with no repair to test.
    gf::PlayerPrefs::SetString("FIRSSSTTIME", "False");
    if (!c.stored.empty()) gf::PlayerPrefs::SetString("DATA", c.stored);
    std::string logged;
    // The listener holds a reference to logged, which lives for one pass of the loop, so it has to
    // be removed before the pass ends.
    int id = gf::Log::AddListener([&](gf::LogLevel, std::string_view t) { logged += t; });

    auto maps = Record::EnsureRecord();
    gf::Log::RemoveListener(id);

    ASSERT_EQ(maps.size(), 297u);
    auto stored = Record::Parse(gf::PlayerPrefs::GetString("DATA"));
    ASSERT_TRUE(stored);
    // The rebuilt list must also be in the store, not just returned; otherwise the next start
    // would find the damage again.
    EXPECT_EQ(*stored, maps);
    EXPECT_EQ(gf::PlayerPrefs::GetString(StoredKeys::ProgressBackup.name), c.stored);
    EXPECT_NE(logged.find("rebuilt"), std::string::npos);
    // No damaged text here reaches level 297 except the full-length ones, so its name shows that
    // the tail was filled from the seed.
    EXPECT_EQ(maps[296].Name, "3-99");
    if (c.carries) {
      EXPECT_EQ(maps[0], progressed[0]);
      EXPECT_EQ(maps[1], progressed[1]);
      EXPECT_TRUE(maps[2].UnLocked);
      EXPECT_FALSE(maps[3].UnLocked);
    } else {
      EXPECT_TRUE(maps[0].UnLocked);
      EXPECT_FALSE(maps[1].UnLocked);
    }
  }
}

TEST_F(ProgressStore, WorldLocksFollowTheFirstLevelOfEachWorld) {
  DataLoader::LoadProgress();
  DataLoader loader;
  loader.setWorldUnlock();
  EXPECT_EQ(loader.captions[0], "1/99");
  EXPECT_EQ(loader.captions[1], "Locked");
  EXPECT_EQ(loader.captions[2], "Locked");

  // Level 99 won: world 2 opens with one level; world 1 shows 99 only once all are open.
  DataLoader::DataPlayer[98].UnLocked = true;
  // Index 99 is level 100, the first of world 2, and its flag alone decides whether that world
  // opens. World 1 now has levels 1 and 99 open, which gives "2/99".
  DataLoader::DataPlayer[99].UnLocked = true;
  loader.setWorldUnlock();
  EXPECT_EQ(loader.captions[0], "2/99");
  EXPECT_EQ(loader.captions[1], "1/99");
  EXPECT_TRUE(loader.open[1]);
  for (int i = 0; i < 99; ++i) DataLoader::DataPlayer[i].UnLocked = true;
  // The captions are worked out from DataPlayer when this is called, so it must be called again
  // after each change to the flags.
  loader.setWorldUnlock();
  EXPECT_EQ(loader.captions[0], "99/99");
}

// A stored record that reads as XML but is not what the game writes is repaired like damage.
TEST_F(ProgressStore, StoredValuesAreCheckedBeforeTheyAreBelieved) {
  struct Case {
    const char* what;
    // spoil alters a copy of the seed before it is stored, and check looks at what the repair made
    // of it. Levels that spoil leaves alone should come back as in the seed.
    std::function<void(std::vector<Player>&)> spoil;
    std::function<void(const std::vector<Player>&)> check;
  };
  // Out-of-range stars are brought to the nearest limit, 7 to 3 and -2 to 0, and a negative score
  // becomes 0. An entry whose level does not match its place is dropped as a whole, so its 99999
  // points reach neither level 4 nor level 1.
  const Case cases[] = {
      {"an entry that names another level",
       [](auto& m) { m[3] = {1, "1-01", true, 3, 99999}; },
       [](const auto& m) {
         EXPECT_EQ(m[3], (Player{4, "1-04", false, 0, 0}));
         EXPECT_EQ(m[0], (Player{1, "1-01", true, 0, 0}));  // nothing credited to level 1
       }},
      {"stars outside 0-3",
       [](auto& m) { m[0].Stars = 7, m[1].Stars = -2, m[1].UnLocked = true; },
       [](const auto& m) {
         EXPECT_EQ(m[0].Stars, 3);
         EXPECT_EQ(m[1].Stars, 0);
       }},
      {"a name outside the maps",
       [](auto& m) { m[4].Name = "../../../etc/passwd"; },
       [](const auto& m) { EXPECT_EQ(m[4].Name, "1-05"); }},
      {"a negative best score",
       [](auto& m) { m[0].HightScore = -5; },
       [](const auto& m) { EXPECT_EQ(m[0].HightScore, 0); }},
      {"300,000 entries",
       [](auto& m) {
         m[0].Stars = 2;
         // Numbering goes on from 298, so the first 297 entries stay sound and the excess length
         // is the sole reason for a repair.
         for (int l = 298; l <= 300000; ++l) m.push_back({l, "1-01", true, 3, 1});
       },
       [](const auto& m) { EXPECT_EQ(m[0].Stars, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gf::PlayerPrefs::DeleteAll();
    gf::PlayerPrefs::SetString("FIRSSSTTIME", "False");
    auto maps = SeedMaps();
    c.spoil(maps);
    const std::string stored = Record::ToXml(maps);
    gf::PlayerPrefs::SetString("DATA", stored);
    std::string logged;
    int id = gf::Log::AddListener([&](gf::LogLevel, std::string_view t) { logged += t; });
    auto repaired = Record::EnsureRecord();
    gf::Log::RemoveListener(id);

    ASSERT_EQ(repaired.size(), 297u);
    // Other code finds a level by its place in the list, so each repaired entry must carry its
    // index plus one. An assertion stops at the first mismatch.
    for (int i = 0; i < 297; ++i) ASSERT_EQ(repaired[i].Level, i + 1);
    c.check(repaired);
    EXPECT_EQ(gf::PlayerPrefs::GetString(StoredKeys::ProgressBackup.name), stored);
    EXPECT_NE(logged.find("DATA_BACKUP"), std::string::npos) << logged;
    // Written back as the game writes it: the next load takes it as it is, and it is small.
    EXPECT_EQ(Record::Parse(gf::PlayerPrefs::GetString("DATA")), repaired);
    // 297 entries of roughly 70 characters come to about 21,000, under the limit, while 300,000
    // entries would take many millions. The surplus must therefore be gone from the store as well.
    EXPECT_LT(gf::PlayerPrefs::GetString("DATA").size(), 30'000u);
    // With the first backup removed, a second repair would be the one thing to bring the key back.
    // Its absence below proves that the repaired record is accepted as it stands.
    gf::PlayerPrefs::DeleteKey(StoredKeys::ProgressBackup.name);
    EXPECT_EQ(Record::EnsureRecord(), repaired);
    EXPECT_FALSE(gf::PlayerPrefs::HasKey(StoredKeys::ProgressBackup.name));
  }
}

TEST(MapNames, OnlyNamesOfTheMapsFolderPass) {
  for (const char* good : {"1-01", "3-99", "classic"}) EXPECT_TRUE(Record::IsMapName(good)) << good;
  // Slashes, dots, blanks and a trailing line break are each refused, as is an empty name.
  // "classic" passes above, so a name need not have the world-level form.
  for (const char* bad : {"", "../1-01", "/etc/passwd", "Android/WorldData", "1-01.txt", "..", "a b", "1-01\n"})
    EXPECT_FALSE(Record::IsMapName(bad)) << bad;
}

// Reading the record ahead in idle frames: it takes several slices, writes nothing, and what
// the map then reads is the record as the store holds it at that moment, whatever was read
// ahead.
TEST_F(ProgressStore, ReadingAheadWritesNothingAndNeverHidesAChange) {
  // The text breaks off before Stars and HightScore, so not even level 1 can be carried over and
  // the plain seed is expected.
  const std::string damaged = "<WorldMap><Maps><Map Level=\"1\" Name=\"1-01\" Locked=\"true\"";
  // Each case reads ahead a record not read before.
  std::vector<Player> won3 = SeedMaps(), won5 = SeedMaps(), won7 = SeedMaps(), won9 = SeedMaps();
  won3[2] = {3, "1-03", true, 2, 31000};
  won5[4] = {5, "1-05", true, 3, 52000};
  won7[6] = {7, "1-07", true, 1, 9000};
  won9[8] = {9, "1-09", true, 1, 7000};
  struct Case {
    const char* name;
    std::optional<std::vector<Player>> storedBefore;  // nothing: the first launch
    std::optional<std::string> storedAfter;  // written after reading ahead, before the map reads
    std::vector<Player> expected;
  };
  const Case cases[] = {
      {"the first launch", std::nullopt, std::nullopt, SeedMaps()},
      {"a record with a win", won5, std::nullopt, won5},
      {"a win after reading ahead", won3, Record::ToXml(won7), won7},
      {"damage after reading ahead", won9, damaged, SeedMaps()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf::PlayerPrefs::DeleteAll();
    // DeleteAll empties the store but not what was read ahead in memory, which would otherwise
    // carry over from the previous case.
    Record::ForgetReadAhead();
    if (c.storedBefore) {
      StoredKeys::SeedPending.Set("False");
      StoredKeys::Progress.Set(Record::ToXml(*c.storedBefore));
    }
    // Counting starts at 1 to include the call that returns true: three false results and then
    // true give 4, the least that passes the check below. The bound of 100 ends the loop if
    // reading never finishes.
    int slices = 1;
    while (!Record::ReadAhead() && slices < 100) ++slices;
    EXPECT_GT(slices, 3);
    EXPECT_LT(slices, 100);
    EXPECT_TRUE(Record::ReadAhead());  // and stays done
    // On a first launch the seed has been read by now, yet the record must still be absent and the
    // pending mark still "True". Copying the seed is left to EnsureRecord.
    EXPECT_EQ(gf::PlayerPrefs::HasKey(StoredKeys::Progress.name), c.storedBefore.has_value());
    EXPECT_EQ(StoredKeys::SeedPending.Get(), c.storedBefore ? "False" : "True");
    if (c.storedAfter) StoredKeys::Progress.Set(*c.storedAfter);

    EXPECT_EQ(Record::EnsureRecord(), c.expected);
    EXPECT_EQ(Record::Parse(StoredKeys::Progress.Get()), c.expected);
    // An optional without a value never equals a string, so a backup is expected just in the case
    // that stores the damaged text.
    EXPECT_EQ(gf::PlayerPrefs::HasKey(StoredKeys::ProgressBackup.name), c.storedAfter == damaged);
  }
}

// The shipped record read ahead is taken only as the file stands when the reading ends: changed
// before the reading began, between its slices or after it, the map reads the file as it is then.
TEST_F(ProgressStore, AShippedRecordChangedWhileReadAheadIsReadAnew) {
  const std::filesystem::path file = dir / "assets/Maps/Android/WorldData.txt";
  std::vector<Player> reshipped = SeedMaps();
  reshipped[1] = {2, reshipped[1].Name, true, 0, 12345};  // a new shipped record, a little longer
  // The stream is a temporary that is closed at the end of the statement, so the whole text is in
  // the file before the next slice looks at it.
  const auto ship = [&](const std::vector<Player>& maps) { std::ofstream(file) << Record::ToXml(maps); };
  for (int changeAt : {0, 1, 2, 1000}) {  // before any slice, after the look at the file, mid-file, after
    SCOPED_TRACE(changeAt);
    gf::PlayerPrefs::DeleteAll();
    Record::ForgetReadAhead();
    ship(SeedMaps());  // not the one the last case ended with: read ahead from the file
    int slices = 0;
    bool done = false;
    while (!done && slices < 100) {
      // The change is made before the slice with that number, counted from 0. With changeAt 1, one
      // slice has seen the old file and the second meets the new one.
      if (slices == changeAt) ship(reshipped);
      done = Record::ReadAhead();
      ++slices;
    }
    // Makes the change after reading has ended, for a changeAt the loop did not reach. 1000 lies
    // beyond the limit of 100 slices, so that case comes here every time.
    if (changeAt >= slices) ship(reshipped);
    // The store is empty, so the result comes from the shipped file. Getting the old seed here
    // would mean that outdated text read ahead had been used.
    EXPECT_EQ(Record::EnsureRecord(), reshipped);
  }
}
