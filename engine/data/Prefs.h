#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "engine/data/Paths.h"
#include "engine/data/SaveValue.h"

namespace engine {

// Stored preferences: string, int and float keys in "prefs.json" in the data folder,
// read when constructed. Changes stay in memory until Save(). A damaged file is
// logged and gives empty preferences; it is left on disk until the next Save.
// A key read as another type than it was stored with gives the default (GetFloat on
// an int key included).
class Prefs {
 public:
  static constexpr std::string_view FILE_NAME = "prefs.json";
  static constexpr int VERSION = 1;
  // Preferences are a few dozen values; a larger file is refused unread.
  static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;

  explicit Prefs(const Paths& paths);

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Atomic write; false (and a log line) on failure.
  bool Save() const;

 private:
  void Load();
  template <typename T>
  const T* Find(std::string_view key) const;

  Paths paths_;
  std::map<std::string, SaveValue, std::less<>> values_;
};

}  // namespace engine
