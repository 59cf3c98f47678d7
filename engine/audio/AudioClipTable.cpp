/*
 * Fills a name-to-clip map from the sound table on first use and answers lookups from it. Every
 * public method runs Load first, so callers need no set-up step. Clips are held by pointer, which
 * keeps their addresses steady while the map grows, and sources rely on that because they store
 * plain pointers.
 */
#include "engine/audio/AudioClipTable.h"

#include <cmath>

#include "engine/anim/RecordReader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Paths.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace engine {

const AudioClip* AudioClip::Find(std::string_view name) {
  World* w = World::Current();
  if (!w) return nullptr;
  return w->System<AudioSystem>().clips().Find(name);
}

void AudioClipTable::Load() {
  if (loaded_) return;
  // Set before reading, so a missing or malformed file is reported once and not retried at each
  // lookup.
  loaded_ = true;
  auto doc = world_.resources().LoadJson(kFile);
  if (!doc) return;
  if (!doc->is_object()) {
    world_.log().Errorf("{}: the sound table is an object of clips by name", kFile);
    return;
  }
  int errors = 0;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    RecordReader r(*it, kFile, "clip \"" + it.key() + "\"", world_.log(), errors);
    if (!r.ok()) continue;
    // The counter runs over the whole table, so an entry is judged by its own increase: if it
    // stood at 2 and is still 2 after the checks, this clip is good.
    const int before = errors;
    float length = 0.0f;
    // Number stays silent about an absent key, so the required field is checked separately.
    if (!r.Has("length")) r.Error("length", "a sound clip needs its length in seconds");
    r.Number("length", length, 0.0f);
    std::string file;
    if (r.String("file", file) && !Paths::IsSafeRelative(file))
      r.Error("file", "a sound file is a path inside assets/clips");
    r.CheckUnknown();
    // A bad entry is left out; the rest of the table stays.
    if (errors == before) {
      std::filesystem::path path;
      if (!file.empty()) path = world_.paths().assetsDir() / "clips" / file;
      clips_[it.key()] = std::make_unique<AudioClip>(it.key(), length, std::move(path));
    }
  }
}

const AudioClip* AudioClipTable::Find(std::string_view name) {
  Load();
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  world_.log().Errorf("{}: no sound clip \"{}\"", kFile, name);
  return nullptr;
}

const AudioClip* AudioClipTable::Add(std::string_view name, float length) {
  // Loading first matters: a later load would replace a clip of the same name made in code and
  // destroy the object that sources point to.
  Load();
  // NaN compares false with everything, so the sign test alone would let it through.
  if (name.empty() || !std::isfinite(length) || length < 0.0f) {
    world_.log().Errorf("sound clip \"{}\": needs a name and a length of 0 or more", name);
    return nullptr;
  }
  auto& slot = clips_[std::string(name)];
  if (slot) {
    // Sources may point at the old one: keep the object, change its length.
    *slot = AudioClip(std::string(name), length, slot->file());
  } else {
    slot = std::make_unique<AudioClip>(std::string(name), length);
  }
  return slot.get();
}

size_t AudioClipTable::size() {
  Load();
  return clips_.size();
}

}  // namespace engine
