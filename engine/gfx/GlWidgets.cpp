// The widget pass of GlRenderer: sprites from atlas sheets and labels, in screen space.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/base/Mathf.h"
#include "engine/gfx/Gl.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Atlases.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetGroup.h"


namespace engine::gfx {

namespace {

int U2(unsigned program, const char* name) {
  return gl.GetUniformLocation(program, name);
}

}  // namespace

// Adds two triangles that share the diagonal from (x0, y0) to (x1, y1). Nothing is drawn until
// Flush2D, so SetUiState must have chosen the texture and clip first.
void GlRenderer::Quad2D(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, Color c) {
  const Vertex2D q[4] = {{x0, y0, u0, v0, c.r, c.g, c.b, c.a},
                         {x1, y0, u1, v0, c.r, c.g, c.b, c.a},
                         {x1, y1, u1, v1, c.r, c.g, c.b, c.a},
                         {x0, y1, u0, v1, c.r, c.g, c.b, c.a}};
  for (int k : {0, 1, 2, 0, 2, 3}) vertices2D_.push_back(q[k]);
  ++stats_.widgetQuads;
}

// Draws the batch with the state kept in the ui fields, then empties it; an empty batch touches no
// GL state. It relies on DrawWidgets having made uiProgram_, uiVao_, uiVbo_ and texture unit 0
// current.
void GlRenderer::Flush2D() {
  if (vertices2D_.empty()) return;
  gl.BindTexture(GL_TEXTURE_2D, uiTexture_);
  gl.Uniform1i(U2(uiProgram_, "u_alphaOnly"), uiAlphaOnly_ ? 1 : 0);
  if (uiClipped_) {
    gl.Enable(GL_SCISSOR_TEST);
    // Rounded outward so that partly covered edge pixels stay: 10.4 to 20.2 starts at 10 with a
    // width of 21 - 10 = 11. glScissor rejects negative sizes, hence the 0.
    int x = static_cast<int>(std::floor(uiClip_.x)), y = static_cast<int>(std::floor(uiClip_.y));
    gl.Scissor(x, y, std::max(0, static_cast<int>(std::ceil(uiClip_.xMax())) - x),
               std::max(0, static_cast<int>(std::ceil(uiClip_.yMax())) - y));
  } else {
    gl.Disable(GL_SCISSOR_TEST);
  }
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices2D_.size() * sizeof(Vertex2D)),
                vertices2D_.data(), GL_STREAM_DRAW);
  gl.DrawArrays(GL_TRIANGLES, 0, static_cast<int>(vertices2D_.size()));
  ++stats_.drawCalls;
  vertices2D_.clear();
}

// Widgets with the same texture, mode and clip share one batch. On a change the waiting vertices
// are drawn before the fields are overwritten, or they would come out with the next widget's
// state.
void GlRenderer::SetUiState(unsigned texture, bool alphaOnly, const Rect* clip) {
  bool clipped = clip != nullptr;
  if (texture == uiTexture_ && alphaOnly == uiAlphaOnly_ && clipped == uiClipped_ &&
      (!clipped || *clip == uiClip_))
    return;
  Flush2D();
  uiTexture_ = texture;
  uiAlphaOnly_ = alphaOnly;
  uiClipped_ = clipped;
  if (clip) uiClip_ = *clip;
}

const GlRenderer::Texture* GlRenderer::AtlasTexture(World& world, const std::string& atlasName) {
  Atlas* atlas = world.System<Atlases>().Get(atlasName);
  if (!atlas || atlas->sheet.empty()) return nullptr;
  return TextureFile(world, "atlases/" + atlas->sheet);
}

// Sorts the enabled widgets and adds them to the batch from the lowest depth up, interface
// particles last. Depth testing is off, so the order of drawing alone decides what covers what.
void GlRenderer::DrawWidgets(World& world, int width, int height) {
  uiWidth_ = width;
  uiHeight_ = height;
  // order settles ties: of two widgets with equal panel depth and depth, the later one in widgets_
  // is drawn later and ends on top.
  struct Item {
    Widget* widget;
    int panelDepth, depth;
    size_t order;
  };
  std::vector<Item> items;
  size_t order = 0;
  for (Widget* w : widgets_) {
    if (!w->enabled()) continue;
    items.push_back({w, w->panelDepth(), w->depth, order++});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return std::tie(a.panelDepth, a.depth, a.order) < std::tie(b.panelDepth, b.depth, b.order);
  });
  if (items.empty() && uiParticleSystems_.empty()) return;

  gl.Viewport(0, 0, width, height);
  gl.Disable(GL_DEPTH_TEST);
  gl.Enable(GL_BLEND);
  // Alpha gets a source factor of one, so coverage builds up in the target: 0.5 over 0.5 gives 0.5
  // + 0.5 * 0.5 = 0.75.
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.UseProgram(uiProgram_);
  gl.Uniform2f(U2(uiProgram_, "u_screen"), static_cast<float>(width), static_cast<float>(height));
  gl.Uniform1i(U2(uiProgram_, "u_tex"), 0);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindVertexArray(uiVao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  uiTexture_ = whiteTexture_;
  uiAlphaOnly_ = false;
  uiClipped_ = false;

  UiSystem& ui = world.System<UiSystem>();
  for (const Item& it : items) {
    Widget& w = *it.widget;
    Color c = w.finalColor();
    if (c.a <= 0.0f) continue;
    Rect r = w.worldRect();
    // The converted corners are put in order, since a negative size would swap them and the
    // drawing code takes screen.x and screen.y as the minimum.
    Vec2 a = ui.UiToScreen({r.x, r.y, 0.0f}), b = ui.UiToScreen({r.xMax(), r.yMax(), 0.0f});
    Rect screen = Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                   std::max(a.y, b.y));
    // Every clipping panel above cuts the widget down.
    bool clipped = false;
    Rect clip{};
    // The walk starts at the widget's own object, so a panel there clips too. Clips are
    // intersected: 0 to 100 with 60 to 200 leaves 60 to 100, while 0 to 100 with 120 to 200 leaves
    // a width of -20, and the widget is skipped.
    for (const GameObject* g = &w.gameObject(); g; g = g->ParentObject()) {
      auto* p = g->GetComponent<Panel>();
      if (!p || !p->enabled() || !p->clipping) continue;
      Rect cr = p->worldClipRect();
      Vec2 ca = ui.UiToScreen({cr.x, cr.y, 0.0f}), cb = ui.UiToScreen({cr.xMax(), cr.yMax(), 0.0f});
      Rect cs = Rect::MinMaxRect(std::min(ca.x, cb.x), std::min(ca.y, cb.y), std::max(ca.x, cb.x),
                                 std::max(ca.y, cb.y));
      if (!clipped) {
        clip = cs;
        clipped = true;
      } else {
        clip = Rect::MinMaxRect(std::max(clip.x, cs.x), std::max(clip.y, cs.y),
                                std::min(clip.xMax(), cs.xMax()), std::min(clip.yMax(), cs.yMax()));
      }
    }
    if (clipped && (clip.width <= 0.0f || clip.height <= 0.0f)) continue;
    widgetClipped_ = clipped;
    widgetClip_ = clip;
    if (auto* s = dynamic_cast<Sprite*>(&w)) DrawSprite(world, *s, screen, c);
    if (auto* l = dynamic_cast<Label*>(&w)) {
      // Screen pixels per label unit: 150 pixels for a width of 100 gives 1.5. A label without
      // width goes by its height, and one with neither keeps 1.
      float scale = r.width != 0.0f ? screen.width / std::abs(r.width) : 1.0f;
      if (r.width == 0.0f && r.height != 0.0f) scale = screen.height / std::abs(r.height);
      DrawLabel(world, *l, screen, scale);
    }
  }
  // Particles of the interface (embers over the loading screen) on top, in UI units.
  widgetClipped_ = false;
  SetUiState(whiteTexture_, false, nullptr);
  for (ParticleSystem* ps : uiParticleSystems_) {
    if (!ps->isActiveAndEnabled()) continue;
    // The alphas of all enabled groups on the object and its parents multiply: 0.5 and 0.4 give
    // 0.2.
    const float alpha = [&] {
      float a = 1.0f;
      for (const GameObject* g = &ps->gameObject(); g; g = g->ParentObject())
        if (auto* grp = g->GetComponent<WidgetGroup>(); grp && grp->enabled()) a *= grp->alpha;
      return a;
    }();
    for (const Particle& p : ps->particles()) {
      Color c = ps->ColorAt(p);
      c.a *= alpha;
      if (c.a <= 0.0f) continue;
      const Vec2 at = ui.UiToScreen(p.position);
      // Half the size is converted as a second point, so particles follow the interface scale:
      // size 4 at 2 pixels per unit gives h = 4, a square 8 pixels wide. The minimum of 0.5 keeps
      // tiny ones a pixel wide.
      const Vec2 edge = ui.UiToScreen(p.position + Vec3(p.size * 0.5f, 0.0f, 0.0f));
      const float h = std::max(0.5f, std::abs(edge.x - at.x));
      Quad2D(at.x - h, at.y - h, at.x + h, at.y + h, 0.5f, 0.5f, 0.5f, 0.5f, c);
      ++stats_.particles;
    }
  }
  // No state change follows the last batch to push it out, so it is drawn here, while blending is
  // still on.
  Flush2D();
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_BLEND);
}

// Chooses texture, tint and texture rectangle, then draws by s.type. An Image with no picture and
// an empty spriteName goes on with the white texture; sliced and tiled need a picture of positive
// size and otherwise end at the plain quad.
void GlRenderer::DrawSprite(World& world, Sprite& s, Rect screen, Color c) {
  const AtlasSprite* pic = s.sprite();
  const bool isImage = dynamic_cast<Image*>(&s) != nullptr;
  if (!pic && !(isImage && s.spriteName().empty())) return;  // a missing picture shows nothing
  const Texture* tex = s.atlas() && pic ? AtlasTexture(world, s.atlas()->name()) : nullptr;
  // Without a sheet a picture shows as its colour.
  Color tint = c;
  if (pic && !tex) tint = tint * pic->color;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (tex && pic) {
    // Sheet rows count from the top, so the picture's bottom edge has the larger v and v0 belongs
    // to the bottom of the rectangle. On a sheet 256 wide, x = 64 and width 32 give u from 0.25 to
    // 0.375.
    u0 = static_cast<float>(pic->x) / tex->width;
    u1 = static_cast<float>(pic->x + pic->width) / tex->width;
    v1 = static_cast<float>(pic->y) / tex->height;  // top row of the picture
    v0 = static_cast<float>(pic->y + pic->height) / tex->height;
  }
  const unsigned id = tex ? tex->id : whiteTexture_;
  SetUiState(id, false, widgetClipped_ ? &widgetClip_ : nullptr);

  const Rect local = s.localRect();
  const float sx = local.width != 0.0f ? screen.width / local.width : 1.0f;
  const float sy = local.height != 0.0f ? screen.height / local.height : 1.0f;
  auto lerpU = [&](float f) { return u0 + (u1 - u0) * f; };
  auto lerpV = [&](float f) { return v0 + (v1 - v0) * f; };

  if (s.type == SpriteType::Sliced && pic && pic->width > 0 && pic->height > 0) {
    // Borders keep their pixel size; the middle stretches.
    float bl = pic->border.x * sx, bb = pic->border.y * sy, br = pic->border.z * sx,
          bt = pic->border.w * sy;
    // Borders too big for the rectangle share it evenly: 20 + 20 in a width of 30 become 15 and
    // 15. The middle column then has no width and the loop skips it.
    if (bl + br > screen.width) bl = br = screen.width * 0.5f;
    if (bb + bt > screen.height) bb = bt = screen.height * 0.5f;
    const float xs[4] = {screen.x, screen.x + bl, screen.xMax() - br, screen.xMax()};
    const float ys[4] = {screen.y, screen.y + bb, screen.yMax() - bt, screen.yMax()};
    // The cuts in the picture use the unscaled borders, so squeezing a border on screen does not
    // move them: 8 of 32 pixels cuts at 0.25.
    const float us[4] = {0, pic->border.x / pic->width, 1 - pic->border.z / pic->width, 1};
    const float vs[4] = {0, pic->border.y / pic->height, 1 - pic->border.w / pic->height, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        Quad2D(xs[i], ys[j], xs[i + 1], ys[j + 1], lerpU(us[i]), lerpV(vs[j]), lerpU(us[i + 1]),
               lerpV(vs[j + 1]), tint);
      }
    return;
  }
  if (s.type == SpriteType::Tiled && pic && pic->width > 0 && pic->height > 0) {
    const float tw = pic->width * sx, th = pic->height * sy;
    int tiles = 0;
    // Tiles start at the lower left, and the last in a row or column is cut together with its
    // texture range: 32 wide tiles across 80 give 32, 32 and 16, the last ending at lerpU(0.5).
    // The cap bounds the number of quads when tiles are tiny.
    for (float y = screen.y; y < screen.yMax() && tiles < 4096; y += th)
      for (float x = screen.x; x < screen.xMax() && tiles < 4096; x += tw, ++tiles) {
        float x1 = std::min(x + tw, screen.xMax()), y1 = std::min(y + th, screen.yMax());
        Quad2D(x, y, x1, y1, u0, v0, lerpU((x1 - x) / tw), lerpV((y1 - y) / th), tint);
      }
    return;
  }
  if (s.type == SpriteType::Filled && (s.fillDirection == FillDirection::Horizontal ||
                                       s.fillDirection == FillDirection::Vertical)) {
    // The drawn part becomes fractions of localRect that serve both screen and texture, so the
    // picture is cut off, not squeezed: the left 25 units of a width of 100 give f0 = 0 and f1 =
    // 0.25.
    Rect d = s.drawnRect();
    if (d.width <= 0.0f || d.height <= 0.0f) return;
    float f0 = local.width ? (d.x - local.x) / local.width : 0.0f;
    float f1 = local.width ? (d.xMax() - local.x) / local.width : 1.0f;
    float g0 = local.height ? (d.y - local.y) / local.height : 0.0f;
    float g1 = local.height ? (d.yMax() - local.y) / local.height : 1.0f;
    Quad2D(screen.x + f0 * screen.width, screen.y + g0 * screen.height,
           screen.x + f1 * screen.width, screen.y + g1 * screen.height, lerpU(f0), lerpV(g0),
           lerpU(f1), lerpV(g1), tint);
    return;
  }
  if (s.type == SpriteType::Filled) {
    // Radial: a fan of thin slices from the centre (or corner, or bottom middle).
    float sweep = s.fillDirection == FillDirection::Radial90    ? 90.0f
                  : s.fillDirection == FillDirection::Radial180 ? 180.0f
                                                                : 360.0f;
    Vec2 centre = s.fillDirection == FillDirection::Radial90    ? Vec2(0.0f, 0.0f)
                  : s.fillDirection == FillDirection::Radial180 ? Vec2(0.5f, 0.0f)
                                                                : Vec2(0.5f, 0.5f);
    // Only Radial360 uses start, and begins straight up; the other two replace the angle in at().
    // Without invert the fill runs clockwise: Radial90 from 90 degrees down to 0, Radial180 from
    // 180 down to 0.
    float start = s.fillDirection == FillDirection::Radial360 ? 90.0f : 0.0f;
    float amount = s.fillAmount() * sweep;
    if (amount <= 0.0f) return;
    // No slice spans more than 6 degrees: a sweep of 180 takes 30 slices, one of 9 takes two of
    // 4.5.
    const int steps = std::max(1, static_cast<int>(std::ceil(amount / 6.0f)));
    auto at = [&](float deg) {
      // A ray from the centre to the unit square's edge.
      float rad = (s.invert ? start + deg : start - deg) * mathf::DEG_2_RAD;
      if (s.fillDirection == FillDirection::Radial90) rad = (s.invert ? deg : 90.0f - deg) * mathf::DEG_2_RAD;
      if (s.fillDirection == FillDirection::Radial180) rad = (s.invert ? deg : 180.0f - deg) * mathf::DEG_2_RAD;
      Vec2 d(std::cos(rad), std::sin(rad));
      // The ray leaves the square at the nearer of the two sides it heads for. Straight up from
      // (0.5, 0.5), ty is 0.5 and tx is 1e9, which gives (0.5, 1). The margin of 1e-6 matters to
      // Radial180 at 180 degrees: with d.y rounded just below zero, -centre.y / d.y would be 0 and
      // the point would fall back onto the centre.
      float tx = d.x > 1e-6f ? (1.0f - centre.x) / d.x : d.x < -1e-6f ? -centre.x / d.x : 1e9f;
      float ty = d.y > 1e-6f ? (1.0f - centre.y) / d.y : d.y < -1e-6f ? -centre.y / d.y : 1e9f;
      return centre + d * std::min(tx, ty);
    };
    for (int i = 0; i < steps; ++i) {
      Vec2 p0 = at(amount * i / steps), p1 = at(amount * (i + 1) / steps);
      const Vec2 pts[3] = {centre, p0, p1};
      for (const Vec2& p : pts)
        vertices2D_.push_back({screen.x + p.x * screen.width, screen.y + p.y * screen.height,
                               lerpU(p.x), lerpV(p.y), tint.r, tint.g, tint.b, tint.a});
    }
    ++stats_.widgetQuads;
    return;
  }
  Quad2D(screen.x, screen.y, screen.xMax(), screen.yMax(), u0, v0, u1, v1, tint);
}

// Each glyph size is uploaded once and kept in textures_. The key takes the size of the atlas that
// Fonts returned, not the size asked for, so requests answered with the same size share a texture.
const GlRenderer::Texture* GlRenderer::GlyphTexture(World& world, int pixelSize,
                                                   const GlyphAtlas*& atlas) {
  atlas = world.System<Fonts>().Glyphs(pixelSize);
  if (!atlas) return nullptr;
  std::string key = "glyphs " + std::to_string(atlas->pixelSize());
  auto it = textures_.find(key);
  if (it != textures_.end()) return &it->second;
  Texture t;
  t.id = MakeTexture(atlas->width(), atlas->height(), atlas->pixels().data(), true, true);
  t.width = atlas->width();
  t.height = atlas->height();
  return &(textures_[key] = t);
}

void GlRenderer::DrawLabel(World& world, Label& l, Rect screen, float scale) {
  const auto glyphs = l.Layout();
  if (glyphs.empty()) return;
  const TextMetrics& m = l.metrics();
  const GlyphAtlas* atlas = nullptr;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(l.fontSize * scale)));
  const Texture* tex = GlyphTexture(world, pixelSize, atlas);
  if (!tex || !atlas) return;
  SetUiState(tex->id, true, widgetClipped_ ? &widgetClip_ : nullptr);
  const float alpha = l.finalAlpha();
  // Lines are laid out from the left; each sits in the rectangle by the pivot.
  const auto lines = l.lines();
  const Vec2 printed = l.printedSize() * scale;
  // pivot.y 1 puts the text at the top and 0 at the bottom. For text 40 high in a height of 100, a
  // pivot of 0.5 starts it 60 * 0.5 = 30 below yMax.
  const float top = screen.yMax() - (screen.height - printed.y) * (1.0f - l.pivot.y);
  std::vector<float> lineX;
  for (const std::string& line : lines)
    lineX.push_back(screen.x + (screen.width - m.LineWidth(line, l.fontSize) * scale) * l.pivot.x);
  // Glyph units to label pixels.
  const float k = static_cast<float>(l.fontSize) / static_cast<float>(atlas->pixelSize());
  // With only set, every glyph takes that one colour, as the effects need; null keeps the glyphs'
  // own colours.
  auto drawAll = [&](Vec2 offset, const Color* only) {
    size_t line = 0;
    float lastBaseline = glyphs.front().pen.y;
    for (const PlacedGlyph& pg : glyphs) {
      if (pg.pen.y != lastBaseline) {
        lastBaseline = pg.pen.y;
        if (line + 1 < lineX.size()) ++line;
      }
      const Glyph& g = atlas->Get(pg.codepoint);
      if (g.width == 0 || g.height == 0) continue;
      Color c = only ? *only : pg.color;
      // A glyph's alpha counts relative to the label's: 0.25 in a label of 0.5 halves the final
      // alpha. The test avoids dividing by a label alpha of 0.
      if (!only) c.a = alpha * (l.color.a > 0.0f ? pg.color.a / l.color.a : 1.0f);
      const float x0 = lineX[std::min(line, lineX.size() - 1)] + (pg.pen.x + g.left * k) * scale +
                       offset.x;
      // pen.y grows downward and screen y upward, hence the subtraction. y0 is the glyph's upper
      // edge, so Quad2D gets y1 first.
      const float y0 = top - (pg.pen.y + g.top * k) * scale + offset.y;
      const float x1 = x0 + g.width * k * scale, y1 = y0 - g.height * k * scale;
      Quad2D(x0, y1, x1, y0, static_cast<float>(g.x) / tex->width,
             static_cast<float>(g.y + g.height) / tex->height,
             static_cast<float>(g.x + g.width) / tex->width, static_cast<float>(g.y) / tex->height,
             c);
    }
  };
  // The effect's copies enter the batch before the text, so the text covers them. A positive
  // effectDistance.y moves a shadow down; any other effect gets four diagonal copies.
  if (l.effect != LabelEffect::None) {
    Color ec = l.effectColor;
    ec.a *= alpha;
    Vec2 d = l.effectDistance * scale;
    if (l.effect == LabelEffect::Shadow) {
      drawAll({d.x, -d.y}, &ec);
    } else {
      for (Vec2 o : {Vec2(d.x, d.y), Vec2(-d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, -d.y)})
        drawAll(o, &ec);
    }
  }
  drawAll({0.0f, 0.0f}, nullptr);
}

}  // namespace engine::gfx
