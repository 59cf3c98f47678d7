// Every reader of outside JSON fed mutated copies of the shipped files: truncations, type
// swaps, huge numbers, removed keys and deep nesting. Each copy must be read or refused with a
// log line; nothing may throw, crash or trip a sanitizer.
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClipTable.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/data/SaveFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Atlas.h"
#include "game/items/ItemDatabaseAsset.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which Fuzz asserts against.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Mutated copies of one file's text, each with a name for the failure message.
class Mutator {
 public:
  // The seed fixes the sequence of picks, so with the same standard library a failing copy comes
  // back on the next run.
  explicit Mutator(unsigned seed) : random_(seed) {}

  // Gives at most 5 + 14 + 8 + 8 + 2 = 37 copies. Text that does not parse yields only the five
  // truncations, a document without numbers gets no huge ones, and some removal picks are skipped.
  std::vector<std::pair<std::string, std::string>> Copies(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < 5; ++i) {
      // The cut lies between 0 and size - 1, so at least one byte is lost and the copy may even be
      // empty.
      const size_t cut = Pick(text.size());
      out.emplace_back("cut at " + std::to_string(cut), text.substr(0, cut));
    }
    std::string error;
    std::optional<Json> doc = engine::json_read::Parse(text, error, /*comments=*/true);
    if (!doc) return out;
    // The root's pointer is the empty one and is always collected, so `all` has at least one entry
    // once the text has parsed.
    std::vector<Json::json_pointer> all, numbers;
    Collect(*doc, Json::json_pointer(), all, numbers);
    // Covers every JSON kind, plus containers whose contents are nested, so a reader can meet a
    // wrong type at the value itself or a level further in.
    const std::vector<Json> swaps = {nullptr, true, "x", 0, -1, 0.5, Json::array(),
                                     Json::object(), Json::parse(R"([[["a"]]])"),
                                     Json::parse(R"({"a": {"b": 1}})")};
    // Values at or past the edge of common number types: 2147483648 is one above the largest
    // signed 32-bit integer, -2147483649 one below the smallest, 3.5e38 is over the largest float,
    // and 1e-320 fits a double but becomes zero as a float.
    const std::vector<Json> huge = {1e300, -1e300, Json(18446744073709551615ull),
                                    Json(-9223372036854775807ll - 1), 2147483648ll, 3.5e38,
                                    -2147483649ll, 1e-320};
    // Every call starts from a fresh copy of the parsed document, so changes do not pile up and
    // the name tells the only one made.
    auto mutate = [&](const std::string& what, const Json::json_pointer& at, Json value) {
      Json copy = *doc;
      if (at.empty()) copy = std::move(value);
      else copy[at] = std::move(value);
      out.emplace_back(what + " at " + at.to_string(), copy.dump());
    };
    for (int i = 0; i < 14 && !all.empty(); ++i)
      mutate("swap", all[Pick(all.size())], swaps[Pick(swaps.size())]);
    for (int i = 0; i < 8 && !numbers.empty(); ++i)
      mutate("huge number", numbers[Pick(numbers.size())], huge[Pick(huge.size())]);
    for (int i = 0; i < 8 && !all.empty(); ++i) {
      const Json::json_pointer at = all[Pick(all.size())];
      // The root has no parent to be removed from. Picks inside an array are passed over too, as
      // only object keys are erased.
      if (at.empty()) continue;
      Json copy = *doc;
      Json& parent = copy[at.parent_pointer()];
      if (parent.is_object()) {
        parent.erase(at.back());
        out.emplace_back("removed " + at.to_string(), copy.dump());
      }
    }
    // Nesting just inside the parser's bound reaches the readers; far beyond it is refused.
    for (int depth : {engine::json_read::MAX_DEPTH - 8, 100000}) {
      const Json::json_pointer at = all[Pick(all.size())];
      Json copy = *doc;
      Json& node = at.empty() ? copy : copy[at];
      std::string nested = std::string(static_cast<size_t>(depth), '[') + node.dump() +
                           std::string(static_cast<size_t>(depth), ']');
      // The brackets are spliced in as text, because building and dumping a Json value 100000
      // levels deep would recurse that far in the test itself. The placeholder is 8 characters and
      // its two quotes make the 10 that are replaced.
      node = "@@NEST@@";
      std::string textCopy = copy.dump();
      textCopy.replace(textCopy.find("\"@@NEST@@\""), 10, nested);
      out.emplace_back("nested " + std::to_string(depth) + " deep at " + at.to_string(), textCopy);
    }
    return out;
  }

 private:
  // Both bounds are inclusive, hence n - 1. Zero is handled first because n - 1 would wrap to the
  // largest size_t; the result is then no valid index, so callers check for empty lists.
  size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  // Walks depth first and lists a parent before its children. For {"a": [1]} it collects the root,
  // /a and /a/0, and of these only /a/0 goes into numbers.
  static void Collect(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& all,
                      std::vector<Json::json_pointer>& numbers) {
    all.push_back(at);
    if (j.is_number()) numbers.push_back(at);
    if (j.is_object())
      for (auto it = j.begin(); it != j.end(); ++it) Collect(*it, at / it.key(), all, numbers);
    if (j.is_array())
      for (size_t i = 0; i < j.size(); ++i) Collect(j[i], at / i, all, numbers);
  }

  std::mt19937 random_;
};

// Points the world at a scratch asset tree, so readers that load by name can be given mutated
// files. Fuzz makes the copies and judges the outcome, while each test's callback says how one
// copy is read, using WriteAsset when the reader needs a file and BuildScene when it needs a
// scene.
class ReaderFuzzTest : public engine::testing::TestWorld {
 protected:
  ReaderFuzzTest() {
    // A scratch tree of links to the assets; a file handed to a reader mutated replaces its
    // link (never the shipped file behind it).
    scratch_ = dataDir() / "fuzz-assets";
    // Made absolute because a relative link target is resolved from the link's own folder and
    // would not lead back to the assets.
    const fs::path assets = fs::absolute(AssetsDir());
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
      const fs::path to = scratch_ / fs::relative(entry.path(), assets);
      // The walk reaches a directory before its contents, so a subfolder exists by the time links
      // are put in it.
      if (entry.is_directory()) fs::create_directories(to);
      else fs::create_symlink(entry.path(), to);
    }
    Reset(scratch_);
    log().SetLevel(engine::LogLevel::Warning);
  }

  // Counts since the last ClearCaptured. Fuzz clears before each copy, so a line left by one copy
  // cannot excuse a silent refusal of the next.
  int Complaints() const {
    int n = 0;
    for (const auto& line : const_cast<ReaderFuzzTest*>(this)->log().Captured())
      if (line.level >= engine::LogLevel::Warning) ++n;
    return n;
  }

  // Feeds every mutated copy of the asset file `rel` to `read`, which returns whether the
  // copy was accepted; a refusal must have left a warning or error line.
  void Fuzz(const std::string& rel, const std::function<bool(const std::string&)>& read) {
    const fs::path file = scratch_ / rel;
    const std::string original = ReadText(file);
    ASSERT_FALSE(original.empty()) << rel;
    // Seeding from the path gives each file its own sequence of picks, whatever order the files
    // are fuzzed in.
    Mutator mutator(static_cast<unsigned>(std::hash<std::string>{}(rel)));
    for (const auto& [what, text] : mutator.Copies(original)) {
      SCOPED_TRACE(rel + ": " + what);
      log().ClearCaptured();
      bool accepted = false;
      try {
        accepted = read(text);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "threw: " << e.what();
        // The throw is already recorded as a failure, so the check for a log line is skipped and
        // the next copy still gets its turn.
        continue;
      }
      if (!accepted) {
        EXPECT_GT(Complaints(), 0) << "refused without a line";
      }
    }
    // Puts the shipped text back, now as a plain file instead of a link, so later readers in the
    // same test do not meet the last mutated copy.
    WriteAsset(rel, original);
    log().ClearCaptured();
  }

  void WriteAsset(const std::string& rel, const std::string& text) {
    // The link must go first: opening it for writing would follow it and truncate the shipped
    // file.
    fs::remove(scratch_ / rel);
    std::ofstream(scratch_ / rel, std::ios::binary | std::ios::trunc) << text;
    // Clears the loaded resources so that the next load reads the new text and not an earlier
    // copy.
    world().resources().Clear();
  }

  bool BuildScene(const Json& doc, const std::string& file) {
    // One scene is made on first use and shared by all copies of the test. The roots built from a
    // copy are destroyed at once, so they do not add up in it.
    if (!scene_) scene_ = &world().scenes().CreateScene("Fuzz");
    auto roots = engine::SceneBuilder::BuildScene(world(), doc, file, *scene_);
    if (!roots) return false;
    for (engine::GameObject* go : *roots) world().DestroyImmediate(go);
    return true;
  }

  fs::path scratch_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(ReaderFuzzTest, ScenesAndTemplates) {
  for (const char* name : {"Main", "Area1", "Sewers"}) {
    Fuzz(std::string("scenes/") + name + ".json", [&](const std::string& text) {
      WriteAsset(std::string("scenes/") + name + ".json", text);
      auto doc = world().resources().LoadScene(name);
      return doc && BuildScene(*doc, std::string("scenes/") + name + ".json");
    });
  }
  for (const char* name : {"Player", "sharedSpawnPool", "AudioOneShot"}) {
    Fuzz(std::string("templates/") + name + ".json", [&](const std::string& text) {
      WriteAsset(std::string("templates/") + name + ".json", text);
      // A template is read by building a scene whose single object names it, so the mutated file
      // is reached through the scene builder.
      return BuildScene(Json{{"objects", Json::array({Json{{"template", name}}})}}, "scenes/Fuzz.json");
    });
  }
}

TEST_F(ReaderFuzzTest, SavesPreferencesAndScripts) {
  for (const auto& entry : fs::directory_iterator(scratch_ / "resources")) {
    if (entry.path().extension() != ".bytes") continue;
    const std::string name = entry.path().filename().string();
    Fuzz("resources/" + name, [&](const std::string& text) {
      // Parsed straight from memory, so no file is written for each copy.
      return engine::SaveFile::Parse(text, name).has_value();
    });
  }
  // Preferences of the same layout, read from the data folder.
  Fuzz("resources/DefaultPD.bytes", [&](const std::string& text) {
    std::ofstream(world().paths().dataDir() / std::string(engine::Prefs::FILE_NAME),
                  std::ios::binary | std::ios::trunc)
        << text;
    // The constructor does the reading. As the callback then returns true, this case checks only
    // that nothing throws, not that a line was logged.
    engine::Prefs prefs(world().paths());
    return true;  // a bad file gives a line and no preferences (see PrefsTest)
  });
  Fuzz("scripts/demo.json", [&](const std::string& text) {
    // A new source for each copy, so nothing parsed from one can affect the next.
    engine::ScriptedInputSource source;
    return source.Parse(text, "demo.json");
  });
}

TEST_F(ReaderFuzzTest, SettingsTablesAndDatabases) {
  Fuzz("physics.json", [&](const std::string& text) {
    WriteAsset("physics.json", text);
    engine::PhysicsSettings settings;
    engine::Layers layers;
    return settings.Load(scratch_ / "physics.json", layers, log());
  });
  Fuzz("atlases/Ui.json", [&](const std::string& text) {
    WriteAsset("atlases/Ui.json", text);
    auto doc = world().resources().LoadJson("atlases/Ui.json");
    // Text that is not JSON is refused here, by the loader. Valid JSON that is no atlas is refused
    // below with an error string, which the test has to log because Fuzz looks only at the log.
    if (!doc) return false;
    engine::Atlas atlas("Ui");
    std::string error;
    if (atlas.Load(*doc, error)) return true;
    EXPECT_FALSE(error.empty());
    log().Errorf("atlases/Ui.json: {}", error);  // the line Atlases writes with it
    return false;
  });
  for (const char* name : {"PlayerAnimator", "ExampleAnimator"}) {
    const std::string rel = std::string("animators/") + name + ".json";
    Fuzz(rel, [&](const std::string& text) {
      WriteAsset(rel, text);
      auto doc = world().resources().LoadJson(rel);
      return doc && engine::AnimatorController::Read(*doc, name, rel, log()) != nullptr;
    });
  }
  Fuzz("clips/sounds.json", [&](const std::string& text) {
    WriteAsset("clips/sounds.json", text);
    engine::AudioClipTable table(world());
    // Asks the table for its size so that it is used, not just constructed.
    table.size();
    return true;  // bad entries are left out with a line each; the table always exists
  });
  Fuzz("resources/ItemDatabase.json", [&](const std::string& text) {
    WriteAsset("resources/ItemDatabase.json", text);
    // A null asset counts as a refusal, so Fuzz then expects a warning or error line from the
    // load.
    return ItemDatabaseAsset::Load(world().resources(), "ItemDatabase.json") != nullptr;
  });
}

}  // namespace
}  // namespace vorlane
