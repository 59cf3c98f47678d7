/*
 * Loads a TrueType face into memory and answers size, advance and kerning queries from it. Load
 * reads the file and hands the bytes to FromBytes, which checks them before stb_truetype parses
 * them and returns a Font only when every check has passed. Character queries go through Metrics,
 * which caches values in font units, and Scale turns those into pixels at the end, so one cached
 * entry serves every size.
 */
#include "engine/ui/Font.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

const stbtt_fontinfo& Info(const void* p) {
  return *static_cast<const stbtt_fontinfo*>(p);
}
stbtt_fontinfo* MutableInfo(const void* p) {
  // stb_truetype takes non-const pointers for read-only queries.
  return const_cast<stbtt_fontinfo*>(static_cast<const stbtt_fontinfo*>(p));
}

// Font files store numbers big-endian, so the bytes are assembled by hand, whatever the machine's
// own order.
std::uint32_t ReadU32(const std::vector<unsigned char>& b, size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// stb_truetype trusts the file's table directory; a cut or damaged file would make it read
// past the end, so every table must lie inside the bytes we have.
bool TablesInside(const std::vector<unsigned char>& b, size_t offset) {
  if (offset + 12 > b.size()) return false;
  // The header is 12 bytes with the table count at byte 4, followed by one 16-byte record per
  // table. With 10 tables the directory needs 12 + 160 = 172 bytes after the offset.
  const size_t tables = (size_t{b[offset + 4]} << 8) | b[offset + 5];
  if (tables == 0 || offset + 12 + tables * 16 > b.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = offset + 12 + i * 16;
    // Table positions count from the start of the file, not from the face's offset. The sum is
    // taken in 64 bits because two large 32-bit values would wrap and pass the test.
    const std::uint64_t start = ReadU32(b, record + 8);
    const std::uint64_t length = ReadU32(b, record + 12);
    if (start + length > b.size()) return false;
  }
  return true;
}

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log.Errorf("[Error] font file \"{}\" is missing or unreadable", file.string());
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    log.Errorf("[Error] font file \"{}\" could not be read", file.string());
    return nullptr;
  }
  return FromBytes(std::move(bytes), file.filename().string(), log);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string name,
                                      Log& log) {
  // The table directory alone is 12 bytes; stb_truetype reads it without checking the size.
  constexpr size_t MIN_SIZE = 12;
  // A buffer that is too short gets -1, the value stb_truetype itself returns for unknown data, so
  // both cases take the same error path.
  const int offset = bytes.size() >= MIN_SIZE ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
  std::unique_ptr<Font> font(new Font());
  font->info_ = std::make_unique<unsigned char[]>(sizeof(stbtt_fontinfo));
  auto* info = reinterpret_cast<stbtt_fontinfo*>(font->info_.get());
  if (offset < 0 || !TablesInside(bytes, static_cast<size_t>(offset)) ||
      !stbtt_InitFont(info, bytes.data(), offset)) {
    log.Errorf("[Error] font \"{}\" is not a TrueType font", name);
    return nullptr;
  }
  stbtt_GetFontVMetrics(info, &font->ascent_, &font->descent_, &font->lineGap_);
  // Scale divides by this height, so zero must not get through. Descent is normally negative: 1900
  // and -500 give 2400 units, and size 24 then scales by 0.01.
  if (font->ascent_ - font->descent_ <= 0) {
    log.Errorf("[Error] font \"{}\" has no height", name);
    return nullptr;
  }
  font->name_ = std::move(name);
  font->bytes_ = std::move(bytes);  // the vector's buffer does not move, so info stays valid
  return font;
}

float Font::Scale(float size) const {
  return stbtt_ScaleForPixelHeight(&Info(info()), size);
}

float Font::LineHeight(float size) const {
  return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(size);
}

// Characters the face lacks are cached too, with index 0. References into an unordered_map survive
// later insertions, so the result stays usable while other characters are added.
const Font::GlyphMetrics& Font::Metrics(char32_t cp) const {
  auto it = metrics_.find(cp);
  if (it != metrics_.end()) return it->second;
  GlyphMetrics m;
  m.index = stbtt_FindGlyphIndex(&Info(info()), static_cast<int>(cp));
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&Info(info()), m.index, &m.advance, &bearing);
  return metrics_.emplace(cp, m).first->second;
}

int Font::GlyphIndex(char32_t cp) const {
  return Metrics(cp).index;
}

bool Font::HasGlyph(char32_t cp) const {
  return Metrics(cp).index != 0;
}

float Font::Advance(char32_t cp, float size) const {
  return static_cast<float>(Metrics(cp).advance) * Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  const int a = Metrics(left).index;
  const int b = Metrics(right).index;
  if (a == 0 || b == 0) return 0.0f;
  // Packs the ordered pair into one key, left glyph in the high half, so that "AV" and "VA" get
  // separate entries.
  const auto key = (static_cast<unsigned long long>(a) << 32) | static_cast<unsigned>(b);
  auto it = kerning_.find(key);
  if (it == kerning_.end())
    it = kerning_.emplace(key, stbtt_GetGlyphKernAdvance(MutableInfo(info()), a, b)).first;
  return static_cast<float>(it->second) * Scale(size);
}

}  // namespace engine
