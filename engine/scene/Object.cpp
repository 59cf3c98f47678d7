/*
 * Numbers objects from 1 and, on destruction, clears the flag their Refs check.
 */
#include "engine/scene/Object.h"

namespace engine {

namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : id_(g_nextId++), lifeline_(std::make_shared<detail::Lifeline>()) {}

Object::~Object() { lifeline_->alive = false; }

}  // namespace engine
