#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace {

using engine::GameObject;

// A component that is also a pointer target, like the toolkit's buttons.
class Clicky : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(Clicky)
};

class Hub : public engine::Component {
  VORLANE_COMPONENT(Hub)
};

class FindByTypeTest : public engine::testing::TestWorld {
 protected:
  template <typename T>
  std::vector<std::string> Names(bool includeInactive = false) {
    std::vector<std::string> out;
    for (T* t : world().FindObjectsOfType<T>(includeInactive))
      out.push_back(dynamic_cast<engine::Component*>(t)->gameObject().name());
    return out;
  }
  using Names_t = std::vector<std::string>;
};

TEST_F(FindByTypeTest, SubclassesAndInterfacesInCreationOrderKeptCurrent) {
  MakeWith<engine::Image>("image");
  MakeWith<engine::Label>("label");
  // The lists are made by these first queries; later changes must reach them.
  EXPECT_EQ(Names<engine::Widget>(), (Names_t{"image", "label"}));
  EXPECT_EQ(Names<engine::PointerHandler>(), Names_t{});
  MakeWith<Clicky>("clicky");
  GameObject* rich = Make("rich");
  rich->AddComponent<engine::RichTextLabel>();
  rich->AddComponent<Clicky>();
  MakeWith<engine::Sprite>("sprite");
  EXPECT_EQ(Names<engine::Widget>(), (Names_t{"image", "label", "rich", "sprite"}));
  EXPECT_EQ(Names<engine::Sprite>(), (Names_t{"image", "sprite"}));
  EXPECT_EQ(Names<engine::Label>(), (Names_t{"label", "rich"}));
  EXPECT_EQ(Names<engine::PointerHandler>(), (Names_t{"clicky", "rich"}));
  EXPECT_EQ(world().FindObjectOfType<engine::PointerHandler>(),
            static_cast<engine::PointerHandler*>(world().Find("clicky")->GetComponent<Clicky>()));

  world().Destroy(rich->GetComponent<Clicky>());
  EXPECT_EQ(Names<engine::PointerHandler>(), Names_t{"clicky"});  // marked: gone at once
  world().DestroyImmediate(world().Find("image"));
  Step();
  EXPECT_EQ(Names<engine::Widget>(), (Names_t{"label", "rich", "sprite"}));
  EXPECT_EQ(Names<engine::Sprite>(), Names_t{"sprite"});
}

TEST_F(FindByTypeTest, ActiveInHierarchyIsTheAncestorsState) {
  GameObject* root = Make("root");
  GameObject* mid = Make("mid");
  GameObject* leaf = Make("leaf");
  mid->transform().SetParent(&root->transform());
  leaf->transform().SetParent(&mid->transform());
  leaf->AddComponent<Hub>();
  EXPECT_EQ(Names<Hub>(), Names_t{"leaf"});
  struct Case {
    GameObject* off;
    bool found;
  };
  for (const Case& c : {Case{root, false}, Case{nullptr, true}, Case{mid, false}, Case{leaf, false}}) {
    for (GameObject* g : {root, mid, leaf}) g->SetActive(g != c.off);
    SCOPED_TRACE(c.off ? c.off->name() : "none");
    EXPECT_EQ(world().FindObjectOfType<Hub>() != nullptr, c.found);
    EXPECT_NE(world().FindObjectOfType<Hub>(true), nullptr);
  }
}

TEST_F(FindByTypeTest, ServicesAreRegisteredOrFoundOnceAndFollowTheirInstance) {
  EXPECT_EQ(world().Service<Hub>(), nullptr);
  Hub* first = MakeWith<Hub>("first");
  Hub* second = MakeWith<Hub>("second");
  EXPECT_EQ(world().Service<Hub>(), first);  // none registered: the first one
  EXPECT_EQ(world().RegisteredService<Hub>(), first);
  world().RegisterService(*second);
  EXPECT_EQ(world().Service<Hub>(), second);
  world().Destroy(second);
  EXPECT_EQ(world().Service<Hub>(), first);  // the registered one is going
  Step();
  world().UnregisterService(*first);
  EXPECT_EQ(world().RegisteredService<Hub>(), nullptr);
  EXPECT_EQ(world().Service<Hub>(), first);
  first->gameObject().SetActive(false);
  EXPECT_EQ(world().Service<Hub>(), first);  // an inactive instance is still the service
}

TEST_F(FindByTypeTest, GetComponentFollowsAddsAndDestroys) {
  GameObject* go = Make("go");
  EXPECT_EQ(go->GetComponent<engine::Widget>(), nullptr);
  auto* label = go->AddComponent<engine::Label>();
  EXPECT_EQ(go->GetComponent<engine::Widget>(), label);
  auto* clicky = go->AddComponent<Clicky>();
  EXPECT_EQ(go->GetComponent<engine::PointerHandler>(), clicky);
  EXPECT_EQ(go->GetComponent<engine::Widget>(), label);
  world().Destroy(label);
  EXPECT_EQ(go->GetComponent<engine::Widget>(), nullptr);  // marked counts as gone
  auto* image = go->AddComponent<engine::Image>();
  EXPECT_EQ(go->GetComponent<engine::Widget>(), image);
  Step();
  EXPECT_EQ(go->GetComponent<engine::PointerHandler>(), clicky);
  world().DestroyImmediate(clicky);
  EXPECT_EQ(go->GetComponent<engine::PointerHandler>(), nullptr);
  EXPECT_EQ(go->GetComponent<engine::Widget>(), image);
}

}  // namespace
