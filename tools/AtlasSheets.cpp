// Paints the atlas sheets: for every assets/atlases/<name>.json, packs its sprites onto one
// sheet, paints each in the colour the file gives it (a sliced sprite gets a darker frame of
// its border's width, the rest a one-pixel edge), writes <name>.png beside it and the
// sprites' places back into the file.
//   atlas_sheets ASSETS_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/ui/Atlas.h"

namespace fs = std::filesystem;
using engine::AtlasSprite;
using engine::Color;

namespace {

constexpr int kSheetWidth = 1024;
constexpr int kGap = 2;  // keeps filtering from bleeding between pictures

struct Pixel {
  unsigned char r, g, b, a;
};

Pixel ToPixel(Color c) {
  auto byte = [](float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Shelves left to right, top to bottom, in file order; returns the sheet's height.
int Pack(std::vector<AtlasSprite>& sprites) {
  int x = 0, y = 0, shelf = 0;
  for (AtlasSprite& s : sprites) {
    if (x + s.width > kSheetWidth) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    s.x = x;
    s.y = y;
    x += s.width + kGap;
    shelf = std::max(shelf, s.height);
  }
  int h = y + shelf;
  int pow2 = 1;
  while (pow2 < h) pow2 *= 2;
  return std::max(pow2, 1);
}

void Paint(std::vector<Pixel>& sheet, int sheetW, const AtlasSprite& s) {
  const Color edge = s.color * 0.55f;
  const Color frame = s.color * 0.75f;
  const int l = static_cast<int>(s.border.x), b = static_cast<int>(s.border.y),
            r = static_cast<int>(s.border.z), t = static_cast<int>(s.border.w);
  const bool sliced = l + b + r + t > 0;
  for (int py = 0; py < s.height; ++py)
    for (int px = 0; px < s.width; ++px) {
      // py counts from the top; the border's bottom is the picture's last rows.
      Color c = s.color;
      bool rim = px == 0 || py == 0 || px == s.width - 1 || py == s.height - 1;
      if (sliced && (px < l || px >= s.width - r || py < t || py >= s.height - b)) c = frame;
      if (rim) c = edge;
      c.a = s.color.a;
      sheet[static_cast<size_t>(s.y + py) * sheetW + (s.x + px)] = ToPixel(c);
    }
}

bool MakeSheet(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  engine::Atlas atlas(file.stem().string());
  std::string error;
  if (json.is_discarded() || !atlas.Load(json, error)) {
    std::fprintf(stderr, "atlas_sheets: %s: %s\n", file.string().c_str(),
                 json.is_discarded() ? "not valid JSON" : error.c_str());
    return false;
  }
  int h = Pack(atlas.sprites());
  std::vector<Pixel> pixels(static_cast<size_t>(kSheetWidth) * h, Pixel{0, 0, 0, 0});
  for (const AtlasSprite& s : atlas.sprites()) Paint(pixels, kSheetWidth, s);
  atlas.sheet = file.stem().string() + ".png";
  atlas.sheetWidth = kSheetWidth;
  atlas.sheetHeight = h;
  fs::path png = file.parent_path() / atlas.sheet;
  if (!stbi_write_png(png.string().c_str(), kSheetWidth, h, 4, pixels.data(), kSheetWidth * 4)) {
    std::fprintf(stderr, "atlas_sheets: could not write %s\n", png.string().c_str());
    return false;
  }
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp);
    out << atlas.ToJson().dump(1) << "\n";
    if (!out.flush()) {
      std::fprintf(stderr, "atlas_sheets: could not write %s\n", tmp.string().c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    std::fprintf(stderr, "atlas_sheets: could not replace %s: %s\n", file.string().c_str(),
                 ec.message().c_str());
    return false;
  }
  std::printf("atlas_sheets: %s (%zu sprites, %dx%d)\n", png.string().c_str(),
              atlas.sprites().size(), kSheetWidth, h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: atlas_sheets ASSETS_DIR\n");
    return 2;
  }
  fs::path dir = fs::path(argv[1]) / "atlases";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "atlas_sheets: no folder %s\n", dir.string().c_str());
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const fs::path& f : files) ok = MakeSheet(f) && ok;
  return ok ? 0 : 1;
}
