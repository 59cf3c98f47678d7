/*
 * Collects changes to one folder in memory and then carries them out as a unit. Put, PutBytes, the
 * copy methods, Remove and KeepAside only fill the lists; Commit is the step that writes. It
 * stages the new files, writes the list of changes and hands over to Apply, which renames and
 * deletes. Recover reads a list left on disk and runs the same Apply, so a normal and a resumed
 * commit share one path. The list file decides which way an interruption goes: without it staged
 * files are dropped, with it they are put in place.
 */
#include "engine/data/SaveSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"
#include "engine/data/SaveFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The empty folder name stands for the data folder itself and is answered directly instead of
// going through Data.
std::optional<fs::path> FolderPath(const Paths& paths, std::string_view folder) {
  if (folder.empty()) return paths.dataDir();
  return paths.Data(folder);
}

// A name must be a single path component: "a.json" may pass, "sub/a.json" is refused. Both kinds
// of slash are tested, so a list means the same on each platform.
bool SafeName(std::string_view name) {
  return Paths::IsSafeRelative(name) && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

// On POSIX systems a rename or deletion is sure to survive a power loss only once the folder
// itself is synced. This is best effort: failures aren't reported.
void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Staged(const std::string& name) {
  return name + std::string(SaveSet::STAGED_SUFFIX);
}

}  // namespace

// Serialises at once, so later changes to `file` don't reach the set.
bool SaveSet::Put(std::string name, const SaveFile& file) {
  std::optional<std::string> text = file.ToJson();
  if (!text) return false;
  return PutBytes(std::move(name), std::move(*text));
}

bool SaveSet::PutBytes(std::string name, std::string content) {
  if (!SafeName(name)) {
    Log::Current().Errorf("The save set of \"{}\" refuses the file name \"{}\"", folder_, name);
    return false;
  }
  // Refers to `name`, so both erasures must run before the push_back below moves it away.
  auto same = [&](const Entry& e) { return e.name == name; };
  put_.erase(std::remove_if(put_.begin(), put_.end(), same), put_.end());
  // The latest Put wins over an earlier Remove. Apply deletes last, so a name in both lists would
  // lose its new file.
  std::erase(remove_, name);
  put_.push_back({std::move(name), std::move(content)});
  return true;
}

// The bytes are taken now and held in memory; the source may change or vanish before Commit.
bool SaveSet::PutCopy(const Paths& paths, std::string name, std::string_view fromRel) {
  auto from = paths.Data(fromRel);
  std::optional<std::string> content =
      from ? ReadFile(*from, SaveFile::MAX_FILE_BYTES) : std::nullopt;
  if (!content) {
    Log::Current().Errorf("The save file \"{}\" can't be read to be copied", fromRel);
    return false;
  }
  return PutBytes(std::move(name), std::move(*content));
}

bool SaveSet::PutResourceCopy(const Paths& paths, std::string name, std::string_view resource) {
  auto from = paths.Resource(resource);
  std::optional<std::string> content =
      from ? ReadFile(*from, SaveFile::MAX_FILE_BYTES) : std::nullopt;
  if (!content) {
    Log::Current().Errorf("The shipped file \"{}\" can't be read to be copied", resource);
    return false;
  }
  return PutBytes(std::move(name), std::move(*content));
}

void SaveSet::Remove(std::string name) {
  // A file that is to be written stays, whichever call came first. Together with PutBytes this
  // keeps a name out of both lists. The name itself is checked only in Commit.
  if (Has(name)) return;
  if (std::find(remove_.begin(), remove_.end(), name) == remove_.end())
    remove_.push_back(std::move(name));
}

// Unlike Remove, this may be combined with a Put of the same name: Apply moves the old file aside
// before the new one takes its place.
void SaveSet::KeepAside(std::string name) {
  if (std::find(aside_.begin(), aside_.end(), name) == aside_.end())
    aside_.push_back(std::move(name));
}

bool SaveSet::Has(std::string_view name) const {
  return std::any_of(put_.begin(), put_.end(), [&](const Entry& e) { return e.name == name; });
}

// Doesn't change the set itself. Until the list is written, a failure drops the staged files and
// leaves the old ones untouched.
bool SaveSet::Commit(const Paths& paths, const WriteFn& writeFn, std::string* why) const {
  const WriteFn write = writeFn ? writeFn : WriteFn(WriteFileAtomic);
  const std::string where = folder_.empty() ? std::string(".") : folder_;
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::optional<fs::path> dir = FolderPath(paths, folder_);
  if (!dir) return fail("the folder \"" + where + "\" can't be used");
  // Must come before staging: an earlier list still has to be finished, and Recover would delete
  // fresh ".next" files if it ran after them.
  if (!Recover(paths, folder_))
    return fail("an unfinished earlier save in \"" + where + "\" could not be put in order");
  // Recover applies the same test to the names it reads, so one bad name in the list would make it
  // drop the whole set.
  for (const std::string& name : remove_)
    if (!SafeName(name)) return fail("the file name \"" + name + "\" is refused");
  for (const std::string& name : aside_)
    if (!SafeName(name)) return fail("the file name \"" + name + "\" is refused");

  std::vector<std::string> put;
  for (const Entry& e : put_) {
    // For "a.json" this writes "a.json.next"; the current "a.json" isn't touched yet.
    if (!write(*dir / Staged(e.name), e.content)) {
      Log::Current().Errorf("The save \"{}\" was not written: \"{}\" failed; the old one stays",
                            where, e.name);
      DropStaged(*dir);
      return fail("the file \"" + e.name + "\" could not be written");
    }
    put.push_back(e.name);
  }
  // Holds names only, as the contents are already staged. Replacing a.json and removing b.json
  // gives {"aside":[],"put":["a.json"],"remove":["b.json"]}.
  const nlohmann::json list = {{"put", put}, {"remove", remove_}, {"aside", aside_}};
  if (!write(*dir / COMMIT_FILE, list.dump())) {
    Log::Current().Errorf("The save \"{}\" was not written: its list of changes failed; the old "
                          "one stays",
                          where);
    DropStaged(*dir);
    return fail("the list of the save's files could not be written");
  }
  // The list is on disk by now, so false here means the set is pending, not undone; the next
  // Recover or Commit on this folder takes it up again.
  if (!Apply(*dir, put, remove_, aside_))
    return fail("the new files could not all be put in place; the next start finishes it");
  return true;
}

bool SaveSet::Recover(const Paths& paths, std::string_view folder) {
  std::optional<fs::path> dir = FolderPath(paths, folder);
  if (!dir) return false;
  std::error_code ec;
  // Nothing was ever saved there, so there is nothing to put in order.
  if (!fs::is_directory(*dir, ec)) return true;
  const fs::path listFile = *dir / COMMIT_FILE;
  // Without a list the set never counted, so its staged files are leftovers.
  if (!fs::exists(listFile, ec)) {
    DropStaged(*dir);
    return true;
  }
  // The list names a handful of files.
  std::optional<std::string> text = ReadFile(listFile, 1u << 20);
  std::string error;
  std::optional<nlohmann::json> parsed = text ? json_read::Parse(*text, error) : std::nullopt;
  // An unreadable or unparsable list becomes null, which `names` refuses, so each kind of damage
  // ends in the same branch.
  const nlohmann::json list = parsed ? std::move(*parsed) : nlohmann::json();
  std::vector<std::string> put, remove, aside;
  // Checks the names again because they come from disk: one with a slash would let Apply rename or
  // delete outside the folder. A missing key fails too; an empty array is fine.
  auto names = [&](const char* key, std::vector<std::string>& out) {
    if (!list.is_object() || !list.contains(key) || !list[key].is_array()) return false;
    for (const auto& n : list[key]) {
      if (!n.is_string() || !SafeName(n.get<std::string>())) return false;
      out.push_back(n.get<std::string>());
    }
    return true;
  };
  if (!names("put", put) || !names("remove", remove) || !names("aside", aside)) {
    // Written atomically, so this is damage from outside: the old files are kept.
    Log::Current().Errorf("The unfinished save in \"{}\" is damaged and is dropped",
                          folder.empty() ? "." : std::string(folder));
    // Renamed so that the next Recover doesn't meet it again. `ec` keeps the outcome of this
    // rename for the return value, as DropStaged uses its own.
    fs::rename(listFile, fs::path(listFile.string() + std::string(DAMAGED_SUFFIX)), ec);
    DropStaged(*dir);
    return !ec;
  }
  Log::Current().Infof("Finishing the unfinished save in \"{}\"",
                       folder.empty() ? "." : std::string(folder));
  return Apply(*dir, put, remove, aside);
}

// Shared by Commit and Recover. A failed step is logged and the rest still run; `ok` remembers the
// failure.
bool SaveSet::Apply(const fs::path& dir, const std::vector<std::string>& put,
                    const std::vector<std::string>& remove,
                    const std::vector<std::string>& aside) {
  bool ok = true;
  std::error_code ec;
  for (const std::string& name : aside) {
    const fs::path file = dir / name;
    if (!fs::exists(file, ec)) continue;
    // An older copy set aside keeps its name too.
    fs::path target(file.string() + std::string(DAMAGED_SUFFIX));
    // Looks for a free name: a.json goes to a.json.damaged, then to a.json.damaged.1, then to
    // a.json.damaged.2.
    for (int n = 1; fs::exists(target, ec); ++n)
      target = file.string() + std::string(DAMAGED_SUFFIX) + "." + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
      Log::Current().Errorf("cannot move {} aside: {}", file.string(), ec.message());
      ok = false;
    }
  }
  for (const std::string& name : put) {
    const fs::path staged = dir / Staged(name);
    // A staged file already moved in by an earlier, interrupted pass is done.
    if (!fs::exists(staged, ec)) continue;
    // Both names are in the same folder, so the rename replaces the old file in one step.
    fs::rename(staged, dir / name, ec);
    if (ec) {
      Log::Current().Errorf("cannot put {} in place: {}", (dir / name).string(), ec.message());
      ok = false;
    }
  }
  for (const std::string& name : remove) {
    // A file that is already gone sets no error, so repeating the removal does no harm.
    fs::remove(dir / name, ec);
    if (ec) {
      Log::Current().Errorf("cannot delete {}: {}", (dir / name).string(), ec.message());
      ok = false;
    }
  }
  // The renames must be durable before the list is deleted; otherwise a power loss could keep the
  // deletion and lose a rename, with nothing left to finish it.
  SyncFolder(dir);
  if (!ok) return false;  // the list stays, so the next Recover tries again
  fs::remove(dir / COMMIT_FILE, ec);
  SyncFolder(dir);
  // Still the result of the remove above, since SyncFolder doesn't touch `ec`.
  if (ec) {
    Log::Current().Errorf("cannot delete {}: {}", (dir / COMMIT_FILE).string(), ec.message());
    return false;
  }
  return true;
}

// Deletes the folder's staged files whichever set they came from, so it may run only when no valid
// list needs them. Failures are ignored.
void SaveSet::DropStaged(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return;
  // Collected first and deleted afterwards, because it is unspecified whether an iterator sees
  // changes made to its folder meanwhile.
  std::vector<fs::path> staged;
  for (; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name must be longer than the suffix, as a file called just ".next" has no target name.
    if (name.size() > STAGED_SUFFIX.size() && name.ends_with(STAGED_SUFFIX))
      staged.push_back(it->path());
  }
  for (const fs::path& p : staged) fs::remove(p, ec);
}

}  // namespace engine
