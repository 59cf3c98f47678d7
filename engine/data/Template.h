#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// An object tree described by a template file (assets/templates/<name>.json), ready to be
// instantiated any number of times.
class Template {
 public:
  Template(std::string name, nlohmann::json root) : name_(std::move(name)), root_(std::move(root)) {}
  const std::string& name() const { return name_; }
  const nlohmann::json& root() const { return root_; }

 private:
  std::string name_;
  nlohmann::json root_;
};

// A template named by a field of a scene or template file; loaded on first use.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  // Null (with a log line) when the template can't be loaded.
  const Template* Get() const;

 private:
  std::string name_;
};

}  // namespace engine
