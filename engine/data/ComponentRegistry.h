#pragma once

#include <memory>
#include <string_view>
#include <vector>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

// Type names of scene files to component factories. Filled at start-up by
// VORLANE_REGISTER_COMPONENT in each component's source file.
class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static bool Register(std::string_view typeName, Factory factory);
  static std::unique_ptr<Component> Create(std::string_view typeName);
  static bool Has(std::string_view typeName);
  static std::vector<std::string> Names();
};

#define VORLANE_REGISTER_COMPONENT(Type)                                         \
  namespace {                                                                    \
  [[maybe_unused]] const bool kRegistered##Type = ::engine::ComponentRegistry::Register( \
      Type::kTypeName, []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); }); \
  }

}  // namespace engine
