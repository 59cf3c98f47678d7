/*
 * Fills typed variables from a JSON object, key by key. field takes the value and hands it to
 * Convert, which picks a branch from the variable's type at compile time and calls itself for
 * array elements; nested records get a reader of their own. References can't be settled while
 * reading, as their objects may not exist yet, so ReadRef queues an assignment in the shared
 * BuildContext. Those assignments hold the address of the destination, which must therefore stay
 * in place until they have run.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

// Shared by every Fields reader of one file being built: object ids and the references
// waiting for them.
struct BuildContext {
  std::string file;
  using IdMap = std::map<long long, GameObject*>;
  struct Pending {
    // Shared ownership keeps the id map alive after the reader that queued this entry is gone.
    std::shared_ptr<IdMap> ids;
    long long id;
    std::string component;  // an explicit component type, or empty
    std::string where;      // for the error line
    // Returns false when the object has no component that fits the reference.
    std::function<bool(GameObject*, const std::string&)> assign;
  };
  std::vector<Pending> pending;
  // Total over the readers that share this context; each reader also keeps its own count.
  int errors = 0;
};

// Reads the editor-set values of one component (or nested record) from a data file.
// Absent keys leave the defaults; a value of the wrong shape is an error naming the file,
// object and field. Keys nobody reads are reported as unknown fields by the builder.
class Fields {
 public:
  Fields(const nlohmann::json& object, BuildContext* ctx, std::shared_ptr<BuildContext::IdMap> ids,
         std::string where);

  template <typename T>
  Fields& field(std::string_view key, T& out) {
    // A JSON null counts as present and goes to Convert, where a text field, for one, reports it
    // as an error.
    if (const nlohmann::json* v = Take(key)) Convert(*v, out, key);
    return *this;
  }

  // A reference to an object or component of the same file: {"ref": id} or
  // {"ref": id, "component": "Type"}; null clears it.
  template <typename T>
  Fields& ref(std::string_view key, Ref<T>& out) {
    if (const nlohmann::json* v = Take(key)) ReadRef(*v, out, key);
    return *this;
  }
  template <typename T>
  Fields& refs(std::string_view key, std::vector<Ref<T>>& out) {
    const nlohmann::json* v = Take(key);
    if (!v) return *this;
    if (!v->is_array()) return Error(key, "expected an array of references"), *this;
    // Sized in full before the first ReadRef, because the queued assignments point at the elements
    // and growing the vector would move them.
    out.assign(v->size(), Ref<T>{});
    for (size_t i = 0; i < v->size(); ++i) ReadRef((*v)[i], out[i], key);
    return *this;
  }

  // Doesn't mark the key as read, so a key that is only tested still shows up in Unused.
  bool has(std::string_view key) const { return json_.is_object() && json_.contains(key); }
  // The value itself, marked as read, for a field that may take several shapes; null when
  // absent.
  const nlohmann::json* raw(std::string_view key) { return Take(key); }
  const nlohmann::json& json() const { return json_; }
  // Covers nested records too, but not references that are queued and later fail to resolve.
  bool ok() const { return errors_ == 0; }
  std::vector<std::string> Unused(const std::set<std::string, std::less<>>& ignore = {}) const;
  void Error(std::string_view key, std::string_view message);
  const std::string& where() const { return where_; }

 private:
  const nlohmann::json* Take(std::string_view key);

  template <typename T>
  void ReadRef(const nlohmann::json& v, Ref<T>& out, std::string_view key) {
    // Null clears the reference at once and queues nothing.
    if (v.is_null()) {
      out.Reset();
      return;
    }
    long long id = 0;
    std::string why;
    // The order matters: indexing a const JSON value by a key it lacks is undefined, so the type
    // and the key are checked first.
    if (!v.is_object() || !v.contains("ref") || !json_read::ToInt(v["ref"], id, why)) {
      Error(key, "expected {\"ref\": id}");
      return;
    }
    if (!ctx_) {
      Error(key, "references can't be read here");
      return;
    }
    std::string component;
    if (v.contains("component") && v["component"].is_string()) component = v["component"];
    // Points at the caller's own variable. Moving or destroying its owner before the assignment
    // runs would leave this dangling.
    Ref<T>* slot = &out;
    ctx_->pending.push_back(
        {ids_, id, component, where_ + "." + std::string(key),
         [slot](GameObject* go, const std::string& comp) { return AssignRef(go, comp, *slot); }});
  }

  template <typename T>
  static bool AssignRef(GameObject* go, const std::string& comp, Ref<T>& out) {
    // A reference to a plain object takes the object itself unless a component was named.
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
      if (comp.empty()) {
        out.Reset(go);
        return true;
      }
    }
    // The component name is ignored here, and the assignment always succeeds.
    if constexpr (std::is_same_v<T, Transform>) {
      out.Reset(&go->transform());
      return true;
    } else {
      if (!comp.empty()) {
        Component* c = go->GetComponentByName(comp);
        T* t = c ? dynamic_cast<T*>(c) : nullptr;
        // Also runs when the lookup or the cast failed, so a failed reference ends up cleared
        // instead of keeping an earlier value.
        out.Reset(t);
        return t != nullptr;
      }
      if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Object>) {
        // No component was named, so the type of the reference alone decides which one is looked
        // up.
        T* t = go->GetComponent<T>();
        out.Reset(t);
        return t != nullptr;
      }
      return false;
    }
  }

  template <typename T>
  void Convert(const nlohmann::json& v, T& out, std::string_view key);

  const nlohmann::json& json_;
  BuildContext* ctx_;
  std::shared_ptr<BuildContext::IdMap> ids_;
  std::string where_;
  // Keys that were asked for and found. A key that was asked for but absent is not added.
  std::set<std::string, std::less<>> taken_;
  int errors_ = 0;
};

// A type opts in to being read as a nested record by having a Read member that accepts a Fields.
// Convert tests this last, so the types it handles by name take precedence.
template <typename T>
concept ReadableRecord = requires(T t, Fields& f) { t.Read(f); };

// These traits recognise whole template families, which is_same can't do because the element type
// varies.
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

namespace detail {
// Range-checked (see JsonRead.h); `why` says what is wrong.
bool ReadColor(const nlohmann::json& v, Color& out, std::string& why);
bool ReadQuat(const nlohmann::json& v, Quat& out, std::string& why);
// For callers that don't need the reason for a failure.
inline bool ReadColor(const nlohmann::json& v, Color& out) {
  std::string why;
  return ReadColor(v, out, why);
}
inline bool ReadFloats(const nlohmann::json& v, float* out, size_t minCount, size_t maxCount, size_t& got) {
  std::string why;
  return json_read::ToFloats(v, out, minCount, maxCount, got, why);
}
}  // namespace detail

template <typename T>
void Fields::Convert(const nlohmann::json& v, T& out, std::string_view key) {
  std::string why;
  // Comes before the integral branch, since bool is itself an integral type. Whole numbers are
  // accepted, 0 as false and others as true; 1.0 is a real number and is an error.
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) out = v.get<bool>();
    else if (v.is_number_unsigned()) out = v.get<std::uint64_t>() != 0;
    else if (v.is_number_integer()) out = v.get<std::int64_t>() != 0;
    else Error(key, "expected true or false");
  } else if constexpr (std::is_enum_v<T>) {
    // With the names None = 0 and MainMenu = 1, both 1 and "MainMenu" give the same value, while 2
    // is reported and leaves out as it was.
    if (v.is_number()) {
      int n = 0;
      if (!json_read::ToInt(v, n, why)) Error(key, why);
      else if (EnumHasValue<T>(n)) out = static_cast<T>(n);
      else Error(key, "no such value " + std::to_string(n));
    } else if (v.is_string()) {
      auto e = EnumFromString<T>(v.get<std::string>());
      if (e) out = *e;
      else Error(key, "no such value '" + v.get<std::string>() + "'");
    } else {
      Error(key, "expected a name or a number");
    }
  } else if constexpr (std::is_integral_v<T>) {
    if (!json_read::ToInt(v, out, why)) Error(key, why);
  } else if constexpr (std::is_same_v<T, float>) {
    if (!json_read::ToFloat(v, out, why)) Error(key, why);
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0.0;
    if (json_read::ToDouble(v, d, why)) out = static_cast<T>(d);
    else Error(key, why);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) out = v.get<std::string>();
    else Error(key, "expected a text");
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
    // Vec3 is 12 bytes, so n is 3; passing n as both minimum and maximum demands exactly that many
    // numbers.
    constexpr size_t n = sizeof(T) / sizeof(float);
    float tmp[4] = {0, 0, 0, 0};
    size_t got = 0;
    if (json_read::ToFloats(v, tmp, n, n, got, why)) {
      // Copied only after the whole array was read, so a bad entry can't leave a half-changed
      // vector.
      for (size_t i = 0; i < n; ++i) out[static_cast<int>(i)] = tmp[i];
    } else {
      Error(key, why);
    }
  } else if constexpr (std::is_same_v<T, Quat>) {
    if (!detail::ReadQuat(v, out, why)) Error(key, why);
  } else if constexpr (std::is_same_v<T, Color>) {
    if (!detail::ReadColor(v, out, why)) Error(key, why);
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    // Takes null for none, a bare name, or a record with the name under "template".
    if (v.is_null()) out = TemplateRef{};
    else if (v.is_string()) out = TemplateRef(v.get<std::string>());
    else if (v.is_object() && v.contains("template") && v["template"].is_string())
      out = TemplateRef(v["template"].get<std::string>());
    else Error(key, "expected a template name");
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    if (!v.is_array()) {
      Error(key, "expected an array");
      return;
    }
    if constexpr (IsVector<T>::value) {
      // Clearing first makes every element start fresh, so an entry that fails to convert holds a
      // default and not an old value. A value that isn't an array returned earlier and leaves the
      // old contents.
      out.clear();
      out.resize(v.size());
    } else if (v.size() > out.size()) {
      // Too many entries reject the whole array. Too few are accepted, and the elements beyond
      // them keep their values.
      Error(key, "too many entries");
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      using Elem = typename T::value_type;
      // References need the queue, and Convert has no branch for a lone Ref.
      if constexpr (IsRef<Elem>::value) {
        ReadRef(v[i], out[i], key);
      } else {
        Convert(v[i], out[i], key);
      }
    }
  } else if constexpr (ReadableRecord<T>) {
    if (!v.is_object()) {
      Error(key, "expected a record");
      return;
    }
    // Shares the context and the ids, so references inside the record resolve like those outside.
    // The path grows with each level: key "lock" under "Door" reports as "Door.lock".
    Fields nested(v, ctx_, ids_, where_ + "." + std::string(key));
    out.Read(nested);
    // Done here because the outer reader's Unused sees just the outer key, not the keys inside the
    // record.
    for (const auto& unused : nested.Unused()) nested.Error(unused, "unknown field");
    // Only this reader's count is raised; the nested reader already added its errors to the shared
    // context, and adding them again would count them twice.
    errors_ += nested.errors_;
  } else {
    // The condition depends on T, so it fails only when Convert is instantiated for an unsupported
    // type.
    static_assert(sizeof(T) == 0, "Fields can't read this type");
  }
}

}  // namespace engine
