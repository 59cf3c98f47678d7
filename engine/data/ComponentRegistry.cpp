/*
 * Keeps a map from type names to factory functions, which registration fills and creation by name
 * reads.
 */
#include "engine/data/ComponentRegistry.h"

#include <map>

namespace engine {

namespace {
// Written only during static initialisation, read-only afterwards.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  // Built on first use, so a registration running in another source file's static initialiser
  // finds it ready, whatever the initialisation order.
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
  return table;
}
}  // namespace

bool ComponentRegistry::Register(std::string_view typeName, Factory factory) {
  // The first registration of a name wins; a duplicate changes nothing and returns false.
  return Table().emplace(std::string(typeName), factory).second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  auto it = Table().find(typeName);
  if (it == Table().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) { return Table().count(typeName) > 0; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  // The map's order makes the names come out sorted.
  for (const auto& [name, f] : Table()) out.push_back(name);
  return out;
}

}  // namespace engine
