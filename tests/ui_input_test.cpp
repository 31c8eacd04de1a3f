// Pointer dispatch: hit order, the full-screen receiver beneath the buttons, the drag threshold,
// buttons, group switches, and finding and pressing buttons by their handler names.
#include "support/ui_fixture.h"

using namespace engine;

namespace {
// Records what a receiver hears.
struct Recorder {
  std::vector<std::string> events;
  std::vector<PointerEventData> data;
  void Attach(PointerReceiver* r) {
    r->onDown = [this](const PointerEventData& e) { Add("down", e); };
    r->onBeginDrag = [this](const PointerEventData& e) { Add("begin", e); };
    r->onDrag = [this](const PointerEventData& e) { Add("drag", e); };
    r->onEndDrag = [this](const PointerEventData& e) { Add("end", e); };
    r->onUp = [this](const PointerEventData& e) { Add("up", e); };
  }
  void Add(const char* what, const PointerEventData& e) {
    events.emplace_back(what);
    data.push_back(e);
  }
  std::string Joined() const {
    std::string s;
    for (const auto& e : events) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};
}  // namespace

// A game-side touch component on the receiver's object, implementing the interfaces itself.
class TouchLike : public ComponentOf<TouchLike>,
                  public IPointerDownHandler,
                  public IDragHandler,
                  public IPointerUpHandler {
 public:
  ENGINE_COMPONENT_NAME(TouchLike)
  std::string log;
  void OnPointerDown(const PointerEventData&) override { log += "D"; }
  void OnDrag(const PointerEventData&) override { log += "M"; }
  void OnPointerUp(const PointerEventData& e) override { log += e.dragging ? "u" : "U"; }
};

class UIInputTest : public UIFixture {
 protected:
  // A receiver over the whole screen, and two buttons over it (at canvas (-200, 0) and (200, 0),
  // 300x200 canvas units = 150x100 screen pixels at 540x960).
  void BuildScreen() {
    receiver = UIFactory::CreateFullScreenReceiver(root(), "Touch");
    heard.Attach(receiver);
    left = UIFactory::CreateButton(root(), "Left", "LEFT", {300, 200});
    left->rectTransform()->anchoredPosition = {-200, 0};
    left->Bind("Panel.OnClickLeft", [this] { ++leftClicks; });
    right = UIFactory::CreateButton(root(), "Right", "", {300, 200});
    right->rectTransform()->anchoredPosition = {200, 0};
    right->Bind("Panel.OnClickRight", [this] { ++rightClicks; });
  }
  glm::vec2 LeftCentre() { return Px({-200, 0}); }
  glm::vec2 Empty() { return Px({0, 600}); }

  PointerReceiver* receiver = nullptr;
  Recorder heard;
  Button* left = nullptr;
  Button* right = nullptr;
  int leftClicks = 0, rightClicks = 0;
};

TEST_F(UIInputTest, HitTestingIsTopmostFirst) {
  auto* first = Box(root(), "first", {0, 0}, {400, 400});
  auto* second = Box(root(), "second", {100, 0}, {400, 400});  // a later sibling, on top
  auto* child = Box(first->transform(), "child", {0, 0}, {50, 50});
  EXPECT_EQ(ui->Raycast(Px({-150, 0})), first);
  EXPECT_EQ(ui->Raycast(Px({150, 0})), second);
  EXPECT_EQ(ui->Raycast(Px({0, 0})), second);  // the later sibling covers the earlier one's child
  second->transform()->SetSiblingIndex(0);
  EXPECT_EQ(ui->Raycast(Px({0, 0})), child);  // children draw over their parent
  EXPECT_EQ(ui->Raycast(Px({0, 900})), nullptr);

  // Canvases: higher sortingOrder on top, whatever the creation order.
  Canvas* popup = UIFactory::CreateCanvas(engine(), "PopupCanvas", 10);
  Canvas* hud = UIFactory::CreateCanvas(engine(), "HudCanvas", 5);
  auto* onPopup = Box(popup->transform(), "dialog", {0, 0}, {100, 100});
  Box(hud->transform(), "hud", {0, 0}, {100, 100});
  EXPECT_EQ(ui->Raycast(Px({0, 0})), onPopup);
  std::vector<Graphic*> all;
  ui->RaycastAll(Px({0, 0}), all);
  std::vector<std::string> names;
  names.reserve(all.size());
  for (Graphic* g : all) names.push_back(g->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"dialog", "hud", "child", "first", "second"}));
  // A non-raycast graphic and a disabled one are not hit; an invisible one is.
  onPopup->raycastTarget = false;
  EXPECT_EQ(ui->Raycast(Px({0, 0}))->gameObject()->name, "hud");
  onPopup->raycastTarget = true;
  onPopup->SetEnabled(false);
  EXPECT_EQ(ui->Raycast(Px({0, 0}))->gameObject()->name, "hud");
  onPopup->SetEnabled(true);
  onPopup->color.a = 0.0f;
  EXPECT_EQ(ui->Raycast(Px({0, 0})), onPopup);
}

TEST_F(UIInputTest, ReceiverBeneathButtonsGetsOnlyTheMisses) {
  BuildScreen();
  Tap(LeftCentre().x, LeftCentre().y);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(heard.Joined(), "");
  Tap(Empty().x, Empty().y);
  EXPECT_EQ(heard.Joined(), "down up");
  EXPECT_EQ(heard.data[1].position, Empty());
  EXPECT_FALSE(heard.data[1].dragging);
  EXPECT_EQ(leftClicks + rightClicks, 1);
  // A second finger taps the background while the first holds a button down.
  heard.events.clear();
  Press(LeftCentre().x, LeftCentre().y, 0);
  Step();
  Tap(Empty().x, Empty().y, 1);
  EXPECT_EQ(heard.Joined(), "down up");
  EXPECT_EQ(leftClicks, 1);
  Release(LeftCentre().x, LeftCentre().y, 0);
  Step();
  EXPECT_EQ(leftClicks, 2);
}

TEST_F(UIInputTest, DragStartsOnlyPastTheThreshold) {
  BuildScreen();
  const float thr = ui->dragThresholdPixels();
  EXPECT_FLOAT_EQ(thr, 10.0f);  // no display here: the 160-dpi default
  ui->SetScreenDpi(480.0f);
  EXPECT_FLOAT_EQ(ui->dragThresholdPixels(), 30.0f);  // the same finger distance on a dense phone
  ui->SetScreenDpi(160.0f);

  const glm::vec2 p = Empty();
  // A wobble under the threshold is still a tap.
  Press(p.x, p.y);
  Move(p.x + 6, p.y + 6);
  Release(p.x + 6, p.y + 6);
  Step();
  EXPECT_EQ(heard.Joined(), "down up");
  EXPECT_FALSE(heard.data.back().dragging);

  // Past the threshold: begin and drag on that move, drags on later ones, end after the up.
  heard.events.clear();
  heard.data.clear();
  Press(p.x, p.y);
  Step();
  Move(p.x + 4, p.y);
  Move(p.x + 12, p.y);
  Move(p.x + 40, p.y);
  Step();
  Release(p.x + 40, p.y);
  Step();
  EXPECT_EQ(heard.Joined(), "down begin drag drag up end");
  EXPECT_TRUE(heard.data[4].dragging);
  EXPECT_EQ(heard.data[4].pressPosition, p);
  EXPECT_EQ(heard.data[3].delta, glm::vec2(28, 0));

  // A release far away without a move in between still counts as a drag.
  heard.events.clear();
  Press(p.x, p.y);
  Release(p.x, p.y - 200);
  Step();
  EXPECT_EQ(heard.Joined(), "down begin drag up end");
}

TEST_F(UIInputTest, AComponentBesideTheReceiverHearsTheSameEvents) {
  BuildScreen();
  auto* touch = receiver->gameObject()->AddComponent<TouchLike>();
  const glm::vec2 p = Empty();
  Tap(p.x, p.y);
  Press(p.x, p.y);
  Move(p.x, p.y + 50);
  Release(p.x, p.y + 50);
  Step();
  EXPECT_EQ(touch->log, "DUDMu");
  EXPECT_EQ(heard.Joined(), "down up down begin drag up end");
  // Switched off, it hears nothing; the receiver still does.
  touch->SetEnabled(false);
  Tap(p.x, p.y);
  EXPECT_EQ(touch->log, "DUDMu");
  EXPECT_EQ(heard.events.size(), 9u);
}

TEST_F(UIInputTest, DraggingFromTheBackgroundOntoAButtonDoesNotPressIt) {
  BuildScreen();
  const glm::vec2 p = Empty(), b = LeftCentre();
  Press(p.x, p.y);
  Move(b.x, b.y);
  Release(b.x, b.y);
  Step();
  EXPECT_EQ(leftClicks, 0);
  EXPECT_EQ(heard.Joined(), "down begin drag up end");
}

TEST_F(UIInputTest, ButtonFiresOnceOnAReleaseInsideAfterAPressOnIt) {
  BuildScreen();
  const glm::vec2 b = LeftCentre();
  struct Case {
    const char* what;
    std::vector<glm::vec2> path;  // press at the first point, moves, release at the last
    int clicks;
  } cases[] = {
      {"tap", {b, b}, 1},
      {"slide within the button past the drag threshold",
       {b, b + glm::vec2(60, 30), b + glm::vec2(60, 30)},
       1},
      {"release outside", {b, Empty()}, 0},
      {"slide off and back before the release", {b, Empty(), b}, 0},
      {"press elsewhere, release on it", {Empty(), b}, 0},
      {"press on the other button, release on this one", {Px({200, 0}), b}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    leftClicks = rightClicks = 0;
    Press(c.path.front().x, c.path.front().y);
    Step();
    for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i].x, c.path[i].y);
    Step();
    Release(c.path.back().x, c.path.back().y);
    Step();
    EXPECT_EQ(leftClicks, c.clicks) << c.what;
    EXPECT_EQ(rightClicks, 0) << c.what;
    EXPECT_FALSE(left->isPressed()) << c.what;
  }
}

TEST_F(UIInputTest, PressedButtonShowsFeedbackAndIsCancelledWhenHidden) {
  BuildScreen();
  const glm::vec2 b = LeftCentre();
  auto* rt = left->rectTransform();
  Press(b.x, b.y);
  StepSeconds(0.3);
  EXPECT_TRUE(left->isPressed());
  EXPECT_NEAR(rt->feedbackScale, left->pressedScale, 1e-3f);
  EXPECT_LT(UIFactory::FaceOf(left)->stateTint.r, 0.9f);
  // The screen hides while the finger is down: no click when it comes up.
  left->gameObject()->SetActive(false);
  Release(b.x, b.y);
  Step();
  left->gameObject()->SetActive(true);
  StepSeconds(0.3);
  EXPECT_EQ(leftClicks, 0);
  EXPECT_NEAR(rt->feedbackScale, 1.0f, 1e-3f);
  EXPECT_NEAR(UIFactory::FaceOf(left)->stateTint.r, 1.0f, 1e-3f);
  // Shown again, it looks at rest from its first frame: no flash of grey, no sunken face.
  left->gameObject()->SetActive(false);
  left->gameObject()->SetActive(true);
  EXPECT_EQ(UIFactory::FaceOf(left)->stateTint, glm::vec4(1.0f));
  EXPECT_EQ(UIFactory::FaceOf(left)->transform()->localPosition, glm::vec3(0.0f));
  // A destroyed receiver mid-press (a scene reload) is simply gone.
  const glm::vec2 p = Empty();
  Press(p.x, p.y);
  Step();
  engine().Destroy(receiver->gameObject());
  Step();
  Release(p.x, p.y);
  Step();
  EXPECT_EQ(heard.Joined(), "down");
}

TEST_F(UIInputTest, GroupsSwitchInputForTheirSubtree) {
  BuildScreen();
  GameObject* panel = engine().CreateObject("Panel", root());
  auto* group = panel->AddComponent<CanvasGroup>();
  left->transform()->SetParent(panel->transform());
  const glm::vec2 b = LeftCentre();

  group->interactable = false;
  Step();
  Tap(b.x, b.y);
  EXPECT_EQ(leftClicks, 0);
  EXPECT_EQ(heard.Joined(), "");  // a disabled button still blocks what lies beneath
  EXPECT_FALSE(left->IsInteractable());
  EXPECT_LT(UIFactory::FaceOf(left)->stateTint.a, 1.0f);  // greyed out

  group->interactable = true;
  group->blocksRaycasts = false;
  Tap(b.x, b.y);
  EXPECT_EQ(leftClicks, 0);
  EXPECT_EQ(heard.Joined(), "down up");  // passes through to the receiver

  // A fresh group below ignores its parents.
  auto* own = left->gameObject()->AddComponent<CanvasGroup>();
  own->ignoreParentGroups = true;
  Tap(b.x, b.y);
  EXPECT_EQ(leftClicks, 1);

  // Alpha multiplies down the tree; alpha 0 alone does not stop input.
  own->ignoreParentGroups = false;
  group->blocksRaycasts = true;
  group->alpha = 0.5f;
  own->alpha = 0.4f;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveState(UIFactory::LabelOf(left)->gameObject()).alpha, 0.2f);
  group->alpha = 0.0f;
  Tap(b.x, b.y);
  EXPECT_EQ(leftClicks, 2);
}

TEST_F(UIInputTest, FindAndClickButtonsByHandlerName) {
  BuildScreen();
  auto found = ui->FindButton("Panel.OnClickLeft");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.button, left);
  EXPECT_EQ(found.screenCenter, LeftCentre());
  EXPECT_TRUE(ui->ClickButton("Panel.OnClickLeft"));
  EXPECT_EQ(leftClicks, 0);  // it goes through the next dispatch
  Step();
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(heard.Joined(), "");
  // Pressed from inside another button's handler, it fires in the same dispatch.
  right->Bind("Panel.OnClickRight", [this] {
    ++rightClicks;
    ui->ClickButton("Panel.OnClickLeft");
  });
  for (int i = 0; i < 40; ++i) ui->ClickButton("Panel.OnClickRight");  // enough to grow the queue
  Step();
  EXPECT_EQ(rightClicks, 40);
  EXPECT_EQ(leftClicks, 41);

  // Why a button cannot be pressed, to the letter.
  struct Case {
    const char* what;
    std::function<void()> make, undo;
    std::string error;
  } cases[] = {
      {"unbound", [] {}, [] {},
       "No visible button bound to \"Panel.OnClickNothing\": no button is bound to that name"},
      {"inactive", [&] { left->gameObject()->SetActive(false); },
       [&] { left->gameObject()->SetActive(true); },
       "No visible button bound to \"Panel.OnClickLeft\": \"Left\" inactive"},
      {"not interactable", [&] { left->interactable = false; }, [&] { left->interactable = true; },
       "No visible button bound to \"Panel.OnClickLeft\": \"Left\" not interactable"},
      {"faded out", [&] { left->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; },
       [&] { engine().DestroyImmediate(left->gameObject()); },  // (the last case makes a new one)
       "No visible button bound to \"Panel.OnClickLeft\": \"Left\" transparent"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const char* name =
        std::string(c.what) == "unbound" ? "Panel.OnClickNothing" : "Panel.OnClickLeft";
    log_->Clear();
    EXPECT_FALSE(ui->FindButton(name)) << c.what;
    EXPECT_FALSE(ui->ClickButton(name)) << c.what;
    EXPECT_EQ(log_->Texts(LogLevel::Error), std::vector<std::string>{c.error}) << c.what;
    c.undo();
  }

  // Covered by a popup's dimmer, and off screen.
  auto* dim = UIFactory::CreateImage(root(), "Dimmer", UIFactory::kDim, {0, 0});
  dim->rectTransform()->Stretch();
  auto lookup = ui->FindButton("Panel.OnClickRight");
  EXPECT_FALSE(lookup);
  EXPECT_EQ(lookup.error,
            "No visible button bound to \"Panel.OnClickRight\": \"Right\" covered by \"Dimmer\"");
  engine().DestroyImmediate(dim->gameObject());
  right->rectTransform()->anchoredPosition = {2000, 0};
  EXPECT_NE(ui->FindButton("Panel.OnClickRight").error.find("off screen"), std::string::npos);

  // Two buttons with one name: the one on top.
  Canvas* popup = UIFactory::CreateCanvas(engine(), "Popup", 3);
  auto* top = UIFactory::CreateButton(popup->transform(), "Top", "", {100, 100});
  top->Bind("Panel.OnClickRight", [] {});
  right->rectTransform()->anchoredPosition = {0, 0};
  EXPECT_EQ(ui->FindButton("Panel.OnClickRight").button, top);
  std::vector<UISystem::ButtonLookup> visible;
  ui->VisibleButtons(visible);
  ASSERT_EQ(visible.size(), 1u);  // the lower one is covered
  EXPECT_EQ(visible[0].button, top);
}
