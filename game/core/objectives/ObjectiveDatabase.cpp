/*
 * Builds the objective database from JSON in stages: Load fetches and parses the text, Parse
 * checks the document, and ReadList converts each of the two arrays. Faults are logged and counted
 * rather than ending the work at the first one, so a single run can report many. Only a count of
 * zero lets the database out; otherwise the caller gets null.
 */
#include "game/core/objectives/ObjectiveDatabase.h"

#include <map>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Resources.h"

namespace vorlane {

namespace {

// Gives log lines a readable place, such as objectives[3] ("intro"), or just objectives[3] when
// the entry is no object or has no string id.
std::string EntryName(std::string_view list, size_t index, const nlohmann::json& entry) {
  if (entry.is_object()) {
    auto id = entry.find("id");
    if (id != entry.end() && id->is_string())
      return fmt::format("{}[{}] (\"{}\")", list, index, id->get<std::string>());
  }
  return fmt::format("{}[{}]", list, index);
}

// Reads one list; returns the number of faults logged.
int ReadList(const nlohmann::json& root, const char* key, const std::string& file,
             std::vector<ObjectiveData>& out) {
  engine::Log& log = engine::Log::Current();
  auto it = root.find(key);
  if (it == root.end() || !it->is_array()) {
    log.Errorf("{}: expected an array \"{}\"", file, key);
    return 1;
  }
  int faults = 0;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& entry = (*it)[i];
    const std::string where = EntryName(key, i, entry);
    if (!entry.is_object()) {
      log.Errorf("{}: {}: expected an object", file, where);
      ++faults;
      continue;
    }
    if (!entry.contains("id")) {
      log.Errorf("{}: {}: missing required field id", file, where);
      ++faults;
      continue;
    }
    engine::BuildContext ctx;
    ctx.file = file;
    ObjectiveData data;
    engine::Fields fields(entry, &ctx, nullptr, where);
    data.Read(fields);
    // Must follow Read, which marks the keys it asks for, and precede the reading of ctx.errors,
    // so that unknown keys count as faults too.
    for (const std::string& unused : fields.Unused()) fields.Error(unused, "unknown field");
    faults += ctx.errors;
    // An entry that failed to read is left out, since checking its half-filled values would only
    // add misleading messages.
    if (ctx.errors > 0) continue;
    auto fault = [&](std::string_view message) {
      log.Errorf("{}: {}: {}", file, where, message);
      ++faults;
    };
    if (data.id.empty()) fault("the id is empty");
    if (data.initiateGamePhase < 0) fault("initiateGamePhase is negative");
    if (data.rewardItemId < 0) fault("rewardItemId is negative");
    // Kept even if a check above failed: the count already refuses the file, and the length and
    // duplicate checks in Parse can still see the entry.
    out.push_back(std::move(data));
  }
  return faults;
}

}  // namespace

std::shared_ptr<ObjectiveDatabase> ObjectiveDatabase::Parse(const nlohmann::json& root,
                                                            std::string_view fileName) {
  engine::Log& log = engine::Log::Current();
  const std::string file(fileName);
  if (!root.is_object()) {
    log.Errorf("{}: expected an object with the arrays \"objectives\" and \"optionalObjectives\"",
               file);
    return nullptr;
  }
  auto db = std::make_shared<ObjectiveDatabase>();
  // Both calls run whatever the first returns, so faults in either list are logged together.
  int faults = ReadList(root, "objectives", file, db->objectives) +
               ReadList(root, "optionalObjectives", file, db->optionalObjectives);
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& k = it.key();
    // The two older lists are carried by the format and read by nobody.
    if (k != "objectives" && k != "optionalObjectives" && k != "objectivesList" &&
        k != "optionalObjectivesList") {
      log.Errorf("{}: {}: unknown field", file, k);
      ++faults;
    }
  }
  // Exactly 100 entries pass, the last having index 99; 101 are refused.
  if (db->objectives.size() > MAX_OBJECTIVES) {
    log.Errorf("{}: {} main objectives; the progress string counts at most {}", file,
               db->objectives.size(), MAX_OBJECTIVES);
    ++faults;
  }
  // Covers the main list only; ids of optional objectives are not compared.
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < db->objectives.size(); ++i) {
    // emplace keeps the first position, so an id at 0, 4 and 7 gives two faults, both pointing
    // back to objectives[0].
    auto [previous, fresh] = seen.emplace(db->objectives[i].id, i);
    if (!fresh) {
      log.Errorf("{}: objectives[{}]: the id \"{}\" is already used by objectives[{}]", file, i,
                 db->objectives[i].id, previous->second);
      ++faults;
    }
  }
  if (faults > 0) {
    log.Errorf("{}: the objective database was refused ({} faults)", file, faults);
    return nullptr;
  }
  return db;
}

std::shared_ptr<ObjectiveDatabase> ObjectiveDatabase::Load(engine::Resources& resources,
                                                           std::string_view name) {
  auto text = resources.LoadText(name);
  if (!text) {
    engine::Log::Current().Errorf("{}: the objective database can't be read", name);
    return nullptr;
  }
  std::string error;
  std::optional<nlohmann::json> root = engine::json_read::Parse(*text, error, /*comments=*/true);
  if (!root) {
    engine::Log::Current().Errorf("{}: not valid JSON ({})", name, error);
    return nullptr;
  }
  return Parse(*root, name);
}

}  // namespace vorlane
