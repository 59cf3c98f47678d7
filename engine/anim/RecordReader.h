#pragma once

#include <limits>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"

namespace engine {

class Log;

// Reads one record of a data file (a controller, a clip table, a sound table). Every problem
// is one error line naming the file and the entry, and counts toward `errors`; a key nobody
// reads is an unknown field.
class RecordReader {
 public:
  RecordReader(const nlohmann::json& record, std::string file, std::string where, Log& log,
               int& errors);

  bool ok() const { return isObject_; }
  bool Has(std::string_view key) const;
  const nlohmann::json* Raw(std::string_view key);

  bool Number(std::string_view key, float& out, float min = -std::numeric_limits<float>::infinity(),
              float max = std::numeric_limits<float>::infinity());
  bool Int(std::string_view key, int& out);
  bool Bool(std::string_view key, bool& out);
  bool String(std::string_view key, std::string& out);
  bool Vector(std::string_view key, Vec3& out);
  // An array (empty when absent); null after an error line when present but not an array.
  const nlohmann::json* Array(std::string_view key);
  const nlohmann::json* Object(std::string_view key);

  template <typename E>
  bool Enum(std::string_view key, E& out) {
    std::string name;
    if (!String(key, name)) return false;
    if (auto e = EnumFromString<E>(name)) {
      out = *e;
      return true;
    }
    Error(key, "no such value \"" + name + "\"");
    return false;
  }

  void Error(std::string_view key, std::string_view message);
  // Reports every key not read so far.
  void CheckUnknown();

  const std::string& file() const { return file_; }
  const std::string& where() const { return where_; }
  Log& log() const { return log_; }
  int& errors() const { return errors_; }

 private:
  const nlohmann::json* Take(std::string_view key);

  const nlohmann::json& json_;
  std::string file_;
  std::string where_;
  Log& log_;
  int& errors_;
  bool isObject_;
  std::set<std::string, std::less<>> taken_;
};

}  // namespace engine
