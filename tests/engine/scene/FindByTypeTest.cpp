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
  // A class first met before the Label list was made reaches it too.
  MakeWith<engine::RichTextLabel>("rich2");
  EXPECT_EQ(Names<engine::Label>(), (Names_t{"label", "rich", "rich2"}));
  EXPECT_EQ(Names<engine::Widget>(), (Names_t{"label", "rich", "sprite", "rich2"}));
  EXPECT_EQ(Names<engine::PointerHandler>(), Names_t{"clicky"});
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

namespace {

// Queries of active objects read the ones active when the lists last changed: each way an
// object becomes active after such a query must still be met, in creation order, also when
// it happens during a walk (later ones in the walk's order are met in that same walk).
TEST_F(FindByTypeTest, OnesThatBecomeActiveAfterAQueryAreFound) {
  struct Case {
    const char* what;
    void (*on)(GameObject& go, GameObject& shelf, GameObject& hall);
  };
  const Case cases[] = {
      {"switched on", [](GameObject& go, GameObject&, GameObject&) { go.SetActive(true); }},
      {"its parent switched on",
       [](GameObject& go, GameObject& shelf, GameObject&) {
         go.SetActive(true);
         go.transform().SetParent(&shelf.transform());
         shelf.SetActive(false);
         ASSERT_FALSE(go.activeInHierarchy());
         shelf.SetActive(true);
       }},
      {"moved under an active parent",
       [](GameObject& go, GameObject& shelf, GameObject& hall) {
         go.SetActive(true);
         shelf.SetActive(false);
         go.transform().SetParent(&shelf.transform());
         ASSERT_FALSE(go.activeInHierarchy());
         go.transform().SetParent(&hall.transform());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* hall = Make("hall");
    GameObject* shelf = Make("shelf");
    MakeWith<Hub>("first");
    Hub* late = MakeWith<Hub>("late");
    late->gameObject().SetActive(false);
    MakeWith<Hub>("last");
    EXPECT_EQ(Names<Hub>(), (Names_t{"first", "last"}));
    c.on(late->gameObject(), *shelf, *hall);
    EXPECT_EQ(Names<Hub>(), (Names_t{"first", "late", "last"}));
    EXPECT_EQ(Names<Hub>(true), (Names_t{"first", "late", "last"}));
    for (Hub* h : world().FindObjectsOfType<Hub>(true)) world().DestroyImmediate(&h->gameObject());
    world().DestroyImmediate(hall);
    world().DestroyImmediate(shelf);
    Step();
  }

  // Woken during a walk: the one later in order is met in the same walk, an earlier one not.
  Hub* early = MakeWith<Hub>("early");
  Hub* waker = MakeWith<Hub>("waker");
  Hub* later = MakeWith<Hub>("later");
  early->gameObject().SetActive(false);
  later->gameObject().SetActive(false);
  EXPECT_EQ(Names<Hub>(), Names_t{"waker"});
  std::vector<std::string> met;
  world().ForEachObjectOfType<Hub>(false, [&](Hub& h) {
    met.push_back(h.gameObject().name());
    if (&h == waker) {
      early->gameObject().SetActive(true);
      later->gameObject().SetActive(true);
    }
  });
  EXPECT_EQ(met, (Names_t{"waker", "later"}));
  // Switched off after the list was made: not found, while the list stands.
  waker->gameObject().SetActive(false);
  EXPECT_EQ(Names<Hub>(), (Names_t{"early", "later"}));
  EXPECT_EQ(world().FindObjectOfType<Hub>(), early);
}

}  // namespace
