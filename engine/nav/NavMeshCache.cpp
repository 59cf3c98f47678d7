/*
 * Stores built navigation mesh tiles on disk, one file per set of build inputs. Hash turns the
 * geometry, settings and versions into a number that both names the file and is written inside it.
 * Store puts a header in front of the tile and writes the file; Load checks that header field by
 * field before handing the bytes back. With an empty folder both do nothing, and a refused file or
 * failed write is logged and reported in the return value, so a caller can go on with a fresh
 * build.
 */
#include "engine/nav/NavMeshCache.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include <DetourNavMesh.h>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

namespace {

constexpr unsigned char MAGIC[4] = {'V', 'N', 'A', 'V'};
// Far above any level's mesh; a larger file is not ours.
constexpr std::size_t MAX_FILE_BYTES = 256u << 20;

// A 64-bit hash over bytes, four independent lanes of eight bytes: fast enough to run on
// every scan and every read of a kept mesh.
class Hasher {
 public:
  // Full 32-byte blocks feed the four lanes, spare 8-byte words go to lane 0, and the last 0 to 7
  // bytes go to lane 1 with their count in the top byte. So 45 bytes make one block, one word and
  // a tail of 5. The tail step runs on each call, which makes the split into calls part of the
  // hash.
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size >= 32) {
      for (std::uint64_t& lane : lanes_) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        lane = Mix(lane, w);
        p += 8;
      }
      size -= 32;
    }
    while (size >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      lanes_[0] = Mix(lanes_[0], w);
      p += 8;
      size -= 8;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, size);
    lanes_[1] = Mix(lanes_[1], w ^ (static_cast<std::uint64_t>(size) << 56));
  }
  // Hashes the raw bytes, so a type with padding would give unstable results; 0.0f and -0.0f hash
  // differently.
  template <typename T>
  void AddValue(const T& v) {
    Add(&v, sizeof(v));
  }
  std::uint64_t Finish() const {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::uint64_t lane : lanes_) h = Mix(h, lane);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
  }

 private:
  // For a given h, different words give different results, because the multipliers are odd and the
  // rotation loses no bits.
  static std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
    h ^= w * 0x87c37b91114253d5ULL;
    h = (h << 31) | (h >> 33);
    return h * 0x4cf5ad432745937fULL;
  }
  std::uint64_t lanes_[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x100000001b3ULL,
                             0x6c62272e07bb0142ULL};
};

std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
  Hasher h;
  h.Add(data, size);
  return h.Finish();
}

// Lowest byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
void Put32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t Get32(const unsigned char* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return v;
}
// Each byte is widened before the shift, as shifting a plain int by 32 or more is undefined.
std::uint64_t Get64(const unsigned char* in) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return v;
}

std::optional<std::filesystem::path> NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path NavMeshCache::DefaultDir() {
  if (auto dir = NonEmptyEnv("VORLANE_CACHE_DIR")) return *dir;
  // XDG says relative values are invalid and must be ignored.
  if (auto xdg = NonEmptyEnv("XDG_CACHE_HOME"); xdg && xdg->is_absolute()) return *xdg / "vorlane";
  if (auto home = NonEmptyEnv("HOME")) return *home / ".cache" / "vorlane";
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return std::filesystem::path(pw->pw_dir) / ".cache" / "vorlane";
  // An empty path leaves the cache disabled.
  return {};
}

// Whatever changes Build's result must be hashed here: a setting left out would let Load return a
// mesh built with another value. The builder's constants aren't hashed, so changing them means
// raising VERSION. Lengths go in before the vertices and indices so that values can't pass from
// one array to the next unnoticed.
std::uint64_t NavMeshCache::Hash(const NavGeometry& geometry, const NavBuildSettings& s) {
  Hasher h;
  h.AddValue(FORMAT);
  h.AddValue(NavMeshBuilder::VERSION);
  h.AddValue(geometry.vertices().size());
  h.Add(geometry.vertices().data(), geometry.vertices().size() * sizeof(float));
  h.AddValue(geometry.indices().size());
  h.Add(geometry.indices().data(), geometry.indices().size() * sizeof(int));
  h.Add(geometry.tags().data(), geometry.tags().size());
  for (float v : {s.agentRadius, s.agentHeight, s.stepHeight, s.maxSlope, s.cellSize, s.cellHeight})
    h.AddValue(v);
  h.AddValue(s.tagVolumes.size());
  // The order of the list counts, as later volumes overwrite earlier ones in Build.
  for (const NavTagVolume& v : s.tagVolumes) {
    for (float f : {v.center.x, v.center.y, v.center.z, v.size.x, v.size.y, v.size.z})
      h.AddValue(f);
    h.AddValue(v.tag);
  }
  return h.Finish();
}

std::filesystem::path NavMeshCache::FileFor(std::uint64_t hash) const {
  char name[40];
  // Padded to 16 digits: 0xab gives navmesh-00000000000000ab.bin, 28 characters plus the
  // terminator.
  std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
  return dir_ / name;
}

std::vector<unsigned char> NavMeshCache::Encode(std::uint64_t hash, const unsigned char* tile,
                                                std::size_t size) {
  std::vector<unsigned char> out(HEADER_SIZE + size);
  std::memcpy(out.data(), MAGIC, 4);
  Put32(&out[4], FORMAT);
  Put32(&out[8], static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  // Load doesn't read this field; it keeps the 64-bit fields on multiples of 8.
  Put32(&out[12], 0);
  Put64(&out[16], hash);
  Put64(&out[24], size);
  Put64(&out[32], Checksum(tile, size));
  // With size 0 the vector ends at the header, so out[HEADER_SIZE] would be out of range.
  if (size > 0) std::memcpy(&out[HEADER_SIZE], tile, size);
  return out;
}

std::optional<NavMeshCache::Tile> NavMeshCache::Load(std::uint64_t hash, Log& log) const {
  if (!enabled()) return std::nullopt;
  const std::filesystem::path file = FileFor(hash);
  // With an error code, exists returns false on failure instead of throwing, so that counts as a
  // missing file.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::optional<std::string> bytes = ReadFile(file, MAX_FILE_BYTES);
  const auto refuse = [&](const char* why) {
    log.Warningf("navigation mesh cache '{}': {}; building it anew", file.string(), why);
    return std::nullopt;
  };
  if (!bytes) return refuse("could not be read");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
  // Must come before the header reads and the subtraction below, which would otherwise run past
  // the end or wrap round.
  if (bytes->size() < HEADER_SIZE) return refuse("too short for its header");
  if (std::memcmp(p, MAGIC, 4) != 0) return refuse("not a navigation mesh file");
  if (Get32(p + 4) != FORMAT || Get32(p + 8) != static_cast<std::uint32_t>(DT_NAVMESH_VERSION))
    return refuse("made by another version");
  if (Get64(p + 16) != hash) return refuse("made for other geometry or settings");
  const std::uint64_t size = Get64(p + 24);
  // Checked before the checksum, so that it reads only bytes the file has.
  if (size != bytes->size() - HEADER_SIZE) return refuse("truncated or padded");
  if (Checksum(p + HEADER_SIZE, size) != Get64(p + 32)) return refuse("checksum mismatch");
  Tile tile;
  // The whole file is moved, header included, which saves copying the tile; Tile::data steps over
  // the header.
  tile.file = std::move(*bytes);
  return tile;
}

bool NavMeshCache::Store(std::uint64_t hash, const unsigned char* tile, std::size_t size,
                         Log& log) const {
  if (!enabled()) return false;
  const std::vector<unsigned char> bytes = Encode(hash, tile, size);
  const std::filesystem::path file = FileFor(hash);
  if (!WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                              bytes.size()))) {
    log.Warningf("navigation mesh cache '{}': could not be written; the next load builds again",
                 file.string());
    return false;
  }
  return true;
}

}  // namespace engine
