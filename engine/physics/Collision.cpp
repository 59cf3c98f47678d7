/*
 * Resolves a contact's other side to an object, preferring the rigidbody's over the collider's,
 * and gives out contact points by index.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
  if (Rigidbody* b = rigidbody.Get()) return &b->gameObject();
  Collider* c = collider.Get();
  return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* go = gameObject();
  return go ? &go->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
  if (contacts.empty()) return ContactPoint{};
  if (index < 0) index = 0;
  // With three contacts, index 7 gives the last one, at 2.
  if (index >= contactCount()) index = contactCount() - 1;
  return contacts[static_cast<size_t>(index)];
}

}  // namespace engine
