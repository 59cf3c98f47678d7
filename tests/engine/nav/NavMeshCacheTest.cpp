/*
 * Checks that a scanned navigation mesh is kept in a file, read back when the same input is
 * scanned again, and rebuilt when that file does not hold up. Scan puts a graph over the two-room
 * level; KeyOf hashes that level with the graph's settings, and FileOf turns the key into the file
 * the scan writes, so a test can read, spoil and compare it. Whether a mesh was loaded or built is
 * told from the log. Fresh stands for a restart between two scans: a new world over the same
 * folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <DetourNavMesh.h>

#include "engine/data/FileIO.h"
#include "engine/nav/NavGraph.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSystem.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/nav/NavLevels.h"

namespace {

using engine::NavGraph;
using engine::NavMeshCache;
using engine::PathStatus;
using engine::Vec3;

// Both ends lie at z = 3 while the doorway spans z = -0.75 to 0.75, so the straight line meets the
// wall and a full path has to bend through the doorway.
const Vec3 WEST{-6, 0, 3};
const Vec3 EAST{6, 0, 3};
// All tags but 2. A doorway tagged 3 still lets a path through under this mask.
constexpr std::uint32_t NOT_CLOSED = ~(1u << 2);

class NavMeshCacheTest : public engine::testing::TestWorld {
 protected:
  NavMeshCacheTest() { UseCache(); }
  // A new World keeps the same cache folder.
  void UseCache() { world().System<engine::NavSystem>().SetCacheDir(CacheDir()); }
  std::filesystem::path CacheDir() const { return dataDir() / "cache"; }

  // The volumes are set before the scan because they are part of the key. The check is an EXPECT
  // since a function that returns a value can't use ASSERT.
  NavGraph* Scan(std::vector<engine::NavTagVolume> volumes = {}) {
    auto* g = Make("Graph")->AddComponent<NavGraph>();
    g->tagVolumes = std::move(volumes);
    EXPECT_TRUE(g->ScanTriangles(navtest::TwoRooms()));
    return g;
  }
  // Reads the graph's fields as they are now, so after a field is changed this is the key of the
  // next scan, not of the mesh in hand.
  std::uint64_t KeyOf(const NavGraph& g) const {
    return NavMeshCache::Hash(navtest::TwoRooms(), g.BuildSettings());
  }
  std::filesystem::path FileOf(const NavGraph& g) const {
    return NavMeshCache(CacheDir()).FileFor(KeyOf(g));
  }
  // The log has to tell, since a loaded mesh answers paths just like a built one.
  bool ReadFromCache() const { return Logged("mesh read from"); }
  // The new world's NavSystem knows no cache folder, so UseCache must follow Reset. Graphs from
  // before belong to the old world: copy out what is needed first.
  void Fresh() {
    Reset(AssetsDir());
    UseCache();
  }
};

TEST_F(NavMeshCacheTest, ASecondScanOfTheSameLevelReadsTheKeptMeshAndFindsTheSamePaths) {
  NavGraph* built = Scan();
  EXPECT_FALSE(ReadFromCache());
  ASSERT_TRUE(std::filesystem::exists(FileOf(*built)));
  const auto first = built->FindPath(WEST, EAST).vectorPath;
  const int polygons = built->PolygonCount();

  Fresh();
  NavGraph* loaded = Scan();
  EXPECT_TRUE(ReadFromCache());
  EXPECT_EQ(loaded->PolygonCount(), polygons);
  const auto again = loaded->FindPath(WEST, EAST);
  EXPECT_EQ(again.status, PathStatus::Found);
  // Compared exactly, not nearly: the same tile bytes must give the same points.
  EXPECT_EQ(again.vectorPath, first);
}

TEST_F(NavMeshCacheTest, GeometrySettingsAndTagVolumesEachKeyTheirOwnMesh) {
  NavGraph* g = Scan();
  const std::uint64_t base = KeyOf(*g);
  g->cellSize = 0.2f;
  EXPECT_NE(KeyOf(*g), base);
  // Back to the starting value, or the later comparisons with base would mix two changes.
  g->cellSize = 0.15f;
  g->tagVolumes = {{navtest::Doorway().center, navtest::Doorway().size(), 1}};
  const std::uint64_t withDoor = KeyOf(*g);
  EXPECT_NE(withDoor, base);
  g->tagVolumes[0].tag = 2;
  EXPECT_NE(KeyOf(*g), withDoor);
  g->tagVolumes.clear();
  // The key depends on what the settings hold, not on how they came to hold it.
  EXPECT_EQ(KeyOf(*g), base);
  EXPECT_NE(NavMeshCache::Hash(navtest::TwoRooms(true), g->BuildSettings()), base);
}

// Retags and switches made before a rescan hold on a mesh read back from the cache too.
TEST_F(NavMeshCacheTest, RememberedUpdatesAreAppliedToALoadedMesh) {
  NavGraph* g = Scan({{navtest::Doorway().center, navtest::Doorway().size(), 1}});
  g->UpdateGraphs(navtest::Doorway(), 3);
  ASSERT_TRUE(g->ScanTriangles(navtest::TwoRooms()));  // builds the retagged mesh and keeps it
  EXPECT_FALSE(ReadFromCache());
  // Walkability is not part of the key, so the rescan finds the file, and the switch has to be
  // laid over the loaded mesh afterwards.
  g->SetWalkable(navtest::Doorway(), false);
  ASSERT_TRUE(g->ScanTriangles(navtest::TwoRooms()));  // same input: read back
  EXPECT_TRUE(ReadFromCache());
  EXPECT_EQ(g->TagsIn(navtest::Doorway()), std::vector<int>{3});
  // The only doorway is off, so the path ends in the west room.
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Partial);
  g->SetWalkable(navtest::Doorway(), true);
  EXPECT_EQ(g->FindPath(WEST, EAST, NOT_CLOSED).status, PathStatus::Found);
}

// Each damaged or stale file is refused with a line, the mesh is built anew and the file
// made sound again.
TEST_F(NavMeshCacheTest, AStaleOrDamagedFileIsRebuiltNeverTrusted) {
  using Bytes = std::string;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* logged;
  };
  // The edits show the layout: magic at byte 0, format at 4, Detour's version at 8, the key at 16,
  // the checksum at 32, then the tile after the header. XOR with a nonzero mask changes a byte
  // whatever it held, which a plain assignment might not.
  const Case cases[] = {
      {"cut to half", [](Bytes& b) { b.resize(b.size() / 2); }, "truncated"},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, "truncated"},
      {"padded", [](Bytes& b) { b.push_back('\0'); }, "truncated or padded"},
      {"header only, cut", [](Bytes& b) { b.resize(NavMeshCache::HEADER_SIZE - 1); },
       "too short"},
      {"empty", [](Bytes& b) { b.clear(); }, "too short"},
      {"another magic", [](Bytes& b) { b[0] = 'X'; }, "not a navigation mesh file"},
      {"another format", [](Bytes& b) { b[4] ^= 0x7f; }, "another version"},
      {"another Detour version", [](Bytes& b) { b[8] ^= 0x7f; }, "another version"},
      {"another input", [](Bytes& b) { b[16] ^= 0x01; }, "other geometry or settings"},
      {"a flipped tile byte", [](Bytes& b) { b[b.size() - 5] ^= 0x10; }, "checksum"},
      {"a flipped checksum byte", [](Bytes& b) { b[32] ^= 0x01; }, "checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    NavGraph* first = Scan();
    const std::filesystem::path file = FileOf(*first);
    std::optional<Bytes> bytes = engine::ReadFile(file);
    ASSERT_TRUE(bytes);
    // Copied first, because spoil edits the bytes in place.
    const Bytes sound = *bytes;
    c.spoil(*bytes);
    ASSERT_TRUE(engine::WriteFileAtomic(file, *bytes));

    Fresh();
    NavGraph* g = Scan();
    EXPECT_FALSE(ReadFromCache());
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_TRUE(Logged("building it anew"));
    EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);
    // Equal byte for byte, so the rebuild must both replace the bad file and give the same tile
    // each time.
    EXPECT_EQ(engine::ReadFile(file), sound);
  }
}

// A file written whole, with a sound checksum, around a tile whose counts are wrong (more
// polygons than it holds): Detour would read past its end; the scan refuses it and rebuilds.
TEST_F(NavMeshCacheTest, ATileWhoseCountsDoNotAddUpIsRefusedThoughItsFileIsSound) {
  NavGraph* first = Scan();
  const std::uint64_t key = KeyOf(*first);
  std::optional<std::string> bytes = engine::ReadFile(FileOf(*first));
  ASSERT_TRUE(bytes);
  const std::string sound = *bytes;
  std::vector<unsigned char> tile(bytes->begin() + NavMeshCache::HEADER_SIZE, bytes->end());
  dtMeshHeader header;
  // Copied out and back with memcpy, as a byte buffer can't simply be used as a header object.
  std::memcpy(&header, tile.data(), sizeof(header));
  header.polyCount += 1000;
  std::memcpy(tile.data(), &header, sizeof(header));
  // Encoding again gives the altered tile a matching key and checksum, so the earlier checks pass
  // and just the counts are left to refuse it.
  const auto spoiled = NavMeshCache::Encode(key, tile.data(), tile.size());
  ASSERT_TRUE(engine::WriteFileAtomic(
      FileOf(*first), std::string_view(reinterpret_cast<const char*>(spoiled.data()),
                                       spoiled.size())));

  Fresh();
  NavGraph* g = Scan();
  EXPECT_FALSE(ReadFromCache());
  EXPECT_TRUE(Logged("don't add up"));
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);
  EXPECT_EQ(engine::ReadFile(FileOf(*g)), sound);
}

TEST_F(NavMeshCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheNextBuild) {
  std::filesystem::create_directories(dataDir());
  const std::filesystem::path blocked = dataDir() / "not-a-folder";
  // A plain file where the folder should be stops the write for every user, which permission bits
  // would not do for root.
  ASSERT_TRUE(engine::WriteFileAtomic(blocked, "x"));
  world().System<engine::NavSystem>().SetCacheDir(blocked);
  NavGraph* g = Scan();
  EXPECT_TRUE(Logged("could not be written"));
  EXPECT_EQ(g->FindPath(WEST, EAST).status, PathStatus::Found);

  // No folder at all keeps nothing and says nothing.
  Reset(AssetsDir());
  Scan();
  EXPECT_FALSE(Logged("navigation mesh cache"));
  // Holds because this test pointed the cache elsewhere before its first scan.
  EXPECT_FALSE(std::filesystem::exists(CacheDir()));
}

// The tile kept is the one Detour serialised before the mesh took it in: a mesh made from
// it answers like the one built.
TEST_F(NavMeshCacheTest, TheKeptTileIsDetoursOwnSerialisedTile) {
  NavGraph* g = Scan();
  std::optional<std::string> bytes = engine::ReadFile(FileOf(*g));
  ASSERT_TRUE(bytes);
  // Keeps the copy below from reading past the end of a short file.
  ASSERT_GT(bytes->size(), NavMeshCache::HEADER_SIZE + sizeof(dtMeshHeader));
  dtMeshHeader header;
  std::memcpy(&header, bytes->data() + NavMeshCache::HEADER_SIZE, sizeof(header));
  EXPECT_EQ(header.magic, DT_NAVMESH_MAGIC);
  EXPECT_EQ(header.version, DT_NAVMESH_VERSION);
  EXPECT_EQ(header.polyCount, g->PolygonCount());
}

TEST(NavMeshCacheDirTest, TheFolderComesFromTheEnvironment) {
  // A null value means the variable is unset; an empty string means set but empty.
  struct Case {
    const char* vorlane;
    const char* xdg;
    const char* home;
    const char* want;
  };
  // The first variable is taken as it is, the other two get a subfolder. A relative XDG path is
  // passed over, and empty values count as unset.
  const Case cases[] = {
      {"/v/cache", "/x", "/h", "/v/cache"},
      {nullptr, "/x", "/h", "/x/vorlane"},
      {nullptr, "relative", "/h", "/h/.cache/vorlane"},
      {"", "", "/h", "/h/.cache/vorlane"},
  };
  // Copies the text, since the pointer from getenv may not outlive a later setenv.
  const auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  const auto saved = std::array{keep("VORLANE_CACHE_DIR"), keep("XDG_CACHE_HOME"), keep("HOME")};
  for (const Case& c : cases) {
    set("VORLANE_CACHE_DIR", c.vorlane);
    set("XDG_CACHE_HOME", c.xdg);
    set("HOME", c.home);
    // An EXPECT, so that a failure still reaches the lines that restore the environment for the
    // rest of the process.
    EXPECT_EQ(NavMeshCache::DefaultDir(), std::filesystem::path(c.want)) << c.want;
  }
  set("VORLANE_CACHE_DIR", saved[0] ? saved[0]->c_str() : nullptr);
  set("XDG_CACHE_HOME", saved[1] ? saved[1]->c_str() : nullptr);
  set("HOME", saved[2] ? saved[2]->c_str() : nullptr);
}

}  // namespace
