#pragma once

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Fields;

// Something on the interface: a rectangle with a colour, drawn in depth order. UI space is
// pixels with the origin at the centre of the screen, y up; a widget's rectangle sits
// around its transform's position by its pivot (0..1, the centre by default).
//
// With `anchored` set, the layout pass places the widget from anchors instead: anchorMin
// and anchorMax are fractions of the parent widget's rectangle (or of the screen), the
// size is the anchors' span plus sizeDelta, and anchoredPosition moves the pivot from its
// anchor point.
class Widget : public Component {
  VORLANE_COMPONENT(Widget)

 public:
  void Read(Fields& f) override;
  void Awake() override;

  int depth = 0;
  Color color = Color::white;
  Vec2 size{100.0f, 100.0f};
  Vec2 pivot{0.5f, 0.5f};

  bool anchored = false;
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // Own alpha times the alpha of every panel and group on this object and above it.
  float finalAlpha() const;
  // The colour as drawn: final alpha in place of own alpha.
  Color finalColor() const;

  float width() const { return size.x; }
  float height() const { return size.y; }

  // Rectangle in the widget's own space (around its pivot).
  Rect localRect() const;
  // Rectangle in UI space: position plus the local rectangle scaled by the lossy scale.
  Rect worldRect() const;
  // Local position rounded to whole units in x and y, z 0.
  void SnapToPixels();

  // Places an anchored widget now (the layout pass does this each frame).
  void ApplyAnchors();
  // The rectangle anchors refer to: the parent widget's local rectangle, or the screen
  // centred on the parent's origin.
  Rect parentRect() const;

  // Depth one above the highest widget under root: drawing it there puts it on top.
  static int NextDepth(const GameObject& root);
  // Panel depth first, then widget depth: what lies on top.
  int panelDepth() const;

  // Set the size from the content (labels: printed size; sprites: pixel size).
  virtual void MakePixelPerfect();
};

}  // namespace engine
