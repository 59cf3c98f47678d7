#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Paths.h"

namespace engine {

class SaveFile;

// Several files of one folder of the data folder replaced as one unit: after a crash or a
// failed write the folder holds either every old file or every new one, never a mix.
//
// Each new file is first written beside its target as "<name>.next"; then a list of the
// changes ("save-set.commit") is written atomically, which is the moment the new set counts;
// then the files are renamed into place, the removed ones go, and the list is deleted. A list
// left behind by a crash is finished by Recover; ".next" files without a list are dropped.
class SaveSet {
 public:
  using WriteFn = std::function<bool(const std::filesystem::path&, std::string_view)>;

  static constexpr std::string_view STAGED_SUFFIX = ".next";
  static constexpr std::string_view DAMAGED_SUFFIX = ".damaged";
  static constexpr std::string_view COMMIT_FILE = "save-set.commit";

  // `folder` is relative to the data folder; "" is the data folder itself.
  explicit SaveSet(std::string folder) : folder_(std::move(folder)) {}

  // The file's content as it is now. False (with a log line) when it can't be serialised.
  bool Put(std::string name, const SaveFile& file);
  bool PutBytes(std::string name, std::string content);
  // Another file of the data folder or of the shipped resources, as it is now; false (with a
  // log line) when it can't be read.
  bool PutCopy(const Paths& paths, std::string name, std::string_view fromRel);
  bool PutResourceCopy(const Paths& paths, std::string name, std::string_view resource);
  // The file goes with the commit (a missing one is already gone).
  void Remove(std::string name);
  // The file is moved aside to "<name>.damaged" with the commit instead of being replaced
  // or removed, so that nothing the game could not read is destroyed.
  void KeepAside(std::string name);

  bool Has(std::string_view name) const;
  const std::string& folder() const { return folder_; }

  // Writes the set through `write` (the atomic file write unless a test gives its own).
  // False (with a log line, and the reason in `why` when given) when the set could not be
  // written: the folder then still holds its old files.
  bool Commit(const Paths& paths, const WriteFn& write = {}, std::string* why = nullptr) const;

  // Finishes a commit a crash interrupted, or drops the leftovers of one that never counted.
  // False (with a log line) when the folder could not be put in order.
  static bool Recover(const Paths& paths, std::string_view folder);

 private:
  struct Entry {
    std::string name;
    std::string content;
  };
  static bool Apply(const std::filesystem::path& dir, const std::vector<std::string>& put,
                    const std::vector<std::string>& remove,
                    const std::vector<std::string>& aside);
  static void DropStaged(const std::filesystem::path& dir);

  std::string folder_;
  std::vector<Entry> put_;
  std::vector<std::string> remove_;
  std::vector<std::string> aside_;
};

}  // namespace engine
