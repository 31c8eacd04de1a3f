/*
 * Runs the UI from a list of registered canvases, kept in draw order by sortingOrder and then by
 * registration. Every pass walks the object trees with a visitor that receives each node's matrix,
 * rect and group state. Drawing goes through the list forwards, while hit tests and button
 * searches go backwards, so what is drawn last is found first. A press creates a record for its
 * pointer id, moves update it and the release removes it, with handlers called along the way.
 * PrepareRender must come before Render in a frame, because Render draws the mesh it left behind.
 */
#include "engine/ui/ui_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/type_cast.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

// What a visitor knows about a node: toCanvas takes the node's local space to canvas space, rect
// is in that local space, and group combines the CanvasGroup states down to this node. It also
// serves as the parent state for the node's children.
struct NodeState {
  glm::mat4 toCanvas{1.0f};
  UIRect rect;
  CanvasGroup::State group;
};

// Visits `go` and its active descendants in draw order (parents before children, siblings in
// order). visit(go, state) returns false to skip the node's children.
template <class F>
void Walk(GameObject* go, const NodeState& parent, bool withFeedback, F& visit, bool isRoot) {
  // Testing activeSelf is enough here: the walk only gets to a node through active parents, and
  // WalkCanvas has checked everything above the root.
  if (!go->activeSelf() || !go->IsAlive()) return;
  NodeState s;
  // LocalMatrix also fills s.rect, working from the parent's rect, so a parent must be laid out
  // before its children.
  s.toCanvas =
      parent.toCanvas * RectTransform::LocalMatrix(go, parent.rect, s.rect, withFeedback, isRoot);
  s.group = CanvasGroup::Apply(go, parent.group);
  if (!visit(go, s)) return;
  const auto& children = go->transform()->children();
  for (size_t i = 0; i < children.size(); ++i)
    Walk(children[i]->gameObject(), s, withFeedback, visit, false);
}

// The walk starts from an identity matrix, so the visitor's toCanvas is relative to this canvas.
// Only BuildMesh passes withFeedback as true; hit tests and button searches pass false, so
// whatever feedback adds to a node's matrix changes the picture but not where the node can be
// touched.
template <class F>
void WalkCanvas(Canvas* c, bool withFeedback, F& visit) {
  GameObject* root = c->gameObject();
  if (!root->activeInHierarchy()) return;
  // A root canvas under a plain holder object: the holder's groups still count.
  NodeState start;
  if (Transform* p = root->transform()->parent())
    start.group = CanvasGroup::EffectiveState(p->gameObject());
  Walk(root, start, withFeedback, visit, true);
}

// Disabled components don't count, so with its handler switched off an object lets the search in
// FindHandler go on to its parents.
template <class I>
bool HasHandler(const GameObject* go) {
  for (const auto& c : go->components())
    if (c->IsAlive() && c->enabled() && FastCast<I>(c.get())) return true;
  return false;
}

// Climbs from `from` itself towards the root and returns the nearest object with a handler. A
// press on a label inside a button thus finds the button.
template <class I>
GameObject* FindHandler(GameObject* from) {
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
    if (HasHandler<I>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Calls `f` on every enabled component of `go` implementing I. Index-based: a handler may add
// components.
template <class I, class F>
void Execute(GameObject* go, F&& f) {
  if (!go || !go->activeInHierarchy()) return;
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->IsAlive() || !c->enabled()) continue;
    if (I* h = FastCast<I>(c)) f(h);
    // A handler may have switched the object off; its remaining components then get no call.
    if (!go->activeInHierarchy()) return;
  }
}

// True only for an unrotated, unscaled node; translation is ignored. A scale of 2 fails on the
// diagonal, and so does a quarter turn, whose diagonal is 0.
bool IsAxisAligned(const glm::mat4& m) {
  constexpr float eps = 1e-4f;
  return std::abs(m[0][0] - 1.0f) < eps && std::abs(m[1][1] - 1.0f) < eps &&
         std::abs(m[0][1]) < eps && std::abs(m[1][0]) < eps;
}

bool HitsGraphic(const Graphic* g, const NodeState& s, glm::vec2 canvasPoint) {
  // The determinant of the 2D part is the node's area scale. A zero scale on either axis makes it
  // 0, and the matrix then has no inverse to bring the point into local space.
  const float det = s.toCanvas[0][0] * s.toCanvas[1][1] - s.toCanvas[0][1] * s.toCanvas[1][0];
  if (std::abs(det) < 1e-12f) return false;  // scaled to nothing
  const glm::vec4 local = glm::inverse(s.toCanvas) * glm::vec4(canvasPoint, 0.0f, 1.0f);
  return g->HitTest(glm::vec2(local), s.rect);
}

}  // namespace

UISystem::UISystem(Engine& engine) : engine_(engine) {
  current_ = this;
  Text::SetTextScale(1.0f);  // nothing carries over from an engine before this one
  pointers_.reserve(16);
  canvases_.reserve(8);
  // Without SDL video, as in headless runs, dpi_ keeps its default. SDL_GetDisplayDPI returns 0 on
  // success.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) dpi_ = ddpi;
  }
  // Canvases made before the system existed.
  for (const auto& o : engine_.objects())
    if (o->IsAlive() && o->activeInHierarchy())
      if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) RegisterCanvas(c);
}

UISystem::~UISystem() {
  // If a newer system has already taken over as current, it must stay so when this one goes.
  if (current_ == this) current_ = nullptr;
}

float UISystem::dragThresholdPixels() const {
  // At 160 dpi this gives 10 pixels, at 320 dpi 20 and at 96 dpi 6. The floor of 4 takes over
  // below 64 dpi.
  return std::max(4.0f, kDragThresholdAt160Dpi * dpi_ / kDefaultDpi);
}

// Registering twice changes nothing. A canvas that was unregistered and comes back gets a new,
// higher serial, so it moves above the others of the same sortingOrder.
void UISystem::RegisterCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  c->serial_ = nextSerial_++;
  canvases_.push_back(Ref<Canvas>(c));
}

void UISystem::UnregisterCanvas(Canvas* c) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [c](const Ref<Canvas>& r) { return r.raw() == c || !r; }),
                  canvases_.end());
}

void UISystem::SortCanvases() {
  // Dead references have to go first, since the comparison below dereferences both entries.
  canvases_.erase(
      std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& r) { return !r; }),
      canvases_.end());
  // Insertion sort: a handful of canvases, nearly always already in order, and no allocation.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      // Lower sortingOrder comes first and ties go to the older serial. With (order 0, serial 3),
      // (1, 1), (0, 5), the last entry swaps past (1, 1) and stops at (0, 3), giving (0, 3), (0,
      // 5), (1, 1).
      const Canvas* a = canvases_[j - 1].get();
      const Canvas* b = canvases_[j].get();
      if (a->sortingOrder < b->sortingOrder ||
          (a->sortingOrder == b->sortingOrder && a->serial_ <= b->serial_))
        break;
      std::swap(canvases_[j - 1], canvases_[j]);
    }
}

// ---- hit testing -------------------------------------------------------------------------

Graphic* UISystem::Raycast(glm::vec2 screenPoint) const {
  const_cast<UISystem*>(this)->SortCanvases();
  for (size_t k = canvases_.size(); k-- > 0;) {
    Canvas* c = canvases_[k].get();
    // Canvases that are not roots are skipped here: their objects are visited as part of the walk
    // from the root canvas above them.
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const glm::vec2 p = c->ScreenToCanvas(screenPoint);
    Graphic* top = nullptr;
    auto visit = [&](GameObject* go, const NodeState& s) {
      // No pruning where a group blocks nothing: a group below may ignore its parents.
      if (!s.group.blocksRaycasts) return true;
      for (const auto& comp : go->components()) {
        if (!comp->IsAlive() || !comp->enabled()) continue;
        auto* g = FastCast<Graphic>(comp.get());
        if (g && g->raycastTarget && HitsGraphic(g, s, p))
          top = g;  // later in draw order is on top
      }
      return true;
    };
    WalkCanvas(c, false, visit);
    // The first canvas with a hit ends the search. A raycast target blocks the canvases below it
    // even if nothing on it handles pointers.
    if (top) return top;
  }
  return nullptr;
}

void UISystem::RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const {
  out.clear();
  const_cast<UISystem*>(this)->SortCanvases();
  for (size_t k = canvases_.size(); k-- > 0;) {
    Canvas* c = canvases_[k].get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const glm::vec2 p = c->ScreenToCanvas(screenPoint);
    // Walks append hits bottom to top, so each canvas's own stretch is reversed afterwards. If the
    // upper canvas yields a1, a2 and the lower one b1, b2, the result is a2, a1, b2, b1.
    const size_t first = out.size();
    auto visit = [&](GameObject* go, const NodeState& s) {
      // No pruning where a group blocks nothing: a group below may ignore its parents.
      if (!s.group.blocksRaycasts) return true;
      for (const auto& comp : go->components()) {
        if (!comp->IsAlive() || !comp->enabled()) continue;
        auto* g = FastCast<Graphic>(comp.get());
        if (g && g->raycastTarget && HitsGraphic(g, s, p)) out.push_back(g);
      }
      return true;
    };
    WalkCanvas(c, false, visit);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
}

// The topmost graphic must belong to the target or one of its descendants. If something else
// covers the target at that point the answer is false, even though the point lies within its rect.
bool UISystem::IsOver(const GameObject* target, glm::vec2 pos) const {
  if (!target) return false;
  const Graphic* hit = Raycast(pos);
  for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == target) return true;
  return false;
}

// ---- dispatch ----------------------------------------------------------------------------

UISystem::PointerState* UISystem::FindState(int id) {
  // The result points into pointers_ and is invalid once that vector grows or shrinks, which is
  // why callers look it up again after running handlers.
  for (auto& s : pointers_)
    if (s.id == id) return &s;
  return nullptr;
}

void UISystem::DispatchInput() {
  const auto& queue = engine_.pendingPointerEvents();
  // By index, and by copy: a handler may queue more events (ClickButton), which then run here.
  for (size_t i = 0; i < queue.size(); ++i) {
    const PointerEvent e = queue[i];
    switch (e.type) {
      case PointerEvent::Type::Down: HandleDown(e.position, e.pointerId); break;
      case PointerEvent::Type::Move: HandleMove(e.position, e.pointerId); break;
      case PointerEvent::Type::Up: HandleUp(e.position, e.pointerId); break;
    }
  }
}

void UISystem::HandleDown(glm::vec2 pos, int id) {
  if (PointerState* old = FindState(id)) HandleUp(old->position, id);  // a release we never saw
  Graphic* hit = Raycast(pos);
  GameObject* over = hit ? hit->gameObject() : nullptr;
  PointerState st;
  st.id = id;
  st.pressPosition = st.position = pos;
  if (over) {
    // Press and drag receivers are searched for separately, so a button inside a scrolling list
    // takes the press while the list is remembered for the drag. With nothing under the pointer
    // both stay null, and later moves only update the position.
    GameObject* press = FindHandler<IPointerDownHandler>(over);
    if (!press) press = FindHandler<IPointerClickHandler>(over);
    GameObject* drag = FindHandler<IDragHandler>(over);
    if (!drag) drag = FindHandler<IBeginDragHandler>(over);
    st.press = Ref<GameObject>(press);
    st.drag = Ref<GameObject>(drag);
    st.eligibleForClick = press != nullptr;
    st.inside = press != nullptr;
  }
  // Stored before the handler runs. The call below uses the local copy, so it doesn't depend on
  // what happens to pointers_ meanwhile.
  pointers_.push_back(st);
  PointerEventData d;
  d.position = d.pressPosition = pos;
  d.pointerId = id;
  Execute<IPointerDownHandler>(st.press.get(),
                               [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
}

void UISystem::HandleMove(glm::vec2 pos, int id) {
  PointerState* st = FindState(id);
  if (!st) return;  // no hover on a touch screen: moves matter only while pressed
  PointerEventData d;
  d.position = pos;
  d.pressPosition = st->pressPosition;
  // Must be taken before st->position is overwritten below.
  d.delta = pos - st->position;
  d.pointerId = id;
  st->position = pos;
  const float thr = dragThresholdPixels();
  const glm::vec2 moved = pos - st->pressPosition;
  // Squared lengths avoid a square root: with a threshold of 10, a move of (6, 8) gives 100 >= 100
  // and starts the drag. Without a drag receiver no drag ever starts, and the press stays eligible
  // for a click however far the pointer goes.
  if (!st->dragging && st->drag && moved.x * moved.x + moved.y * moved.y >= thr * thr) {
    st->dragging = true;
    d.dragging = true;
    GameObject* press = st->press.get();
    GameObject* drag = st->drag.get();
    // An object that takes both press and drag keeps its press, and can still get a click on
    // release, with `dragging` set in the event data. Otherwise the press is cleared, so HandleUp
    // won't send a second up event.
    if (press && press != drag) {
      // Something else takes the drag (a list under a button): the press is over, no click.
      st->press.reset();
      st->eligibleForClick = false;
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
    }
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
    if (!(st = FindState(id))) return;
  }
  d.dragging = st->dragging;
  // The move that starts a drag also delivers its first OnDrag, right after OnBeginDrag.
  if (st->dragging) {
    Execute<IDragHandler>(st->drag.get(), [&](IDragHandler* h) { h->OnDrag(d); });
    if (!(st = FindState(id))) return;
  }
  if (GameObject* press = st->press.get()) {
    const bool inside = IsOver(press, pos);
    // Enter and exit are sent only on a change. `inside` starts out true at the press, so the
    // first event can only be an exit.
    if (inside != st->inside) {
      st->inside = inside;
      if (inside)
        Execute<IPointerEnterHandler>(press,
                                      [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
      else
        Execute<IPointerExitHandler>(press, [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
    }
  }
}

void UISystem::HandleUp(glm::vec2 pos, int id) {
  PointerState* st = FindState(id);
  if (!st) return;
  // A press at (100, 100) released at (300, 100) with no move between still crosses the drag
  // threshold here, so a fast swipe over a draggable object counts as a drag.
  if (st->position != pos) {  // the last stretch of the way, when no move event reported it
    HandleMove(pos, id);
    if (!(st = FindState(id))) return;
  }
  // Copied out and erased before the release handlers run, so the calls below work from the copy
  // and the pointer no longer counts as pressed.
  const PointerState s = *st;
  pointers_.erase(pointers_.begin() + (st - pointers_.data()));
  PointerEventData d;
  d.position = pos;
  d.pressPosition = s.pressPosition;
  d.dragging = s.dragging;
  d.pointerId = id;
  GameObject* press = s.press.get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  if (press && s.eligibleForClick) {
    // The hit test runs after the up handlers, so it sees any change they made. The nearest click
    // handler must be the pressed object itself: sliding off it, or pressing an object that
    // handles only the down event, gives no click.
    Graphic* hit = Raycast(pos);
    if (hit && FindHandler<IPointerClickHandler>(hit->gameObject()) == press)
      Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  }
  if (s.dragging)
    Execute<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(d); });
}

// ---- buttons -----------------------------------------------------------------------------

bool UISystem::Visible(const Button* b, std::string& whyNot, glm::vec2& center) const {
  const GameObject* go = b->gameObject();
  // The checks run from cheap to costly and the first failure supplies the reason. `center` is set
  // only once the earlier ones have passed.
  if (!b->isActiveAndEnabled()) {
    whyNot = "inactive";
    return false;
  }
  const CanvasGroup::State g = CanvasGroup::EffectiveState(go);
  const Graphic* face = b->targetGraphic.get();
  if (g.alpha <= 0.0f || (face && face->color.a <= 0.0f)) {
    whyNot = "transparent";
    return false;
  }
  if (!b->IsInteractable()) {
    whyNot = "not interactable";
    return false;
  }
  if (!g.blocksRaycasts) {
    whyNot = "not taking pointers";
    return false;
  }
  const auto* rt = b->GetComponent<RectTransform>();
  center = rt ? rt->ScreenCenter() : glm::vec2(0.0f);
  if (center.x < 0.0f || center.y < 0.0f || center.x > static_cast<float>(Screen::width()) ||
      center.y > static_cast<float>(Screen::height())) {
    whyNot = fmt::format("off screen at ({:.0f}, {:.0f})", center.x, center.y);
    return false;
  }
  const Graphic* hit = Raycast(center);
  GameObject* target = nullptr;
  if (hit) {
    // The same lookup HandleDown uses, so a button passes only if a press at its centre would go
    // to it. Its own label on top is fine, and so is an element covering only part of it away from
    // the centre.
    target = FindHandler<IPointerDownHandler>(hit->gameObject());
    if (!target) target = FindHandler<IPointerClickHandler>(hit->gameObject());
  }
  if (target != go) {
    whyNot = hit ? fmt::format("covered by \"{}\"", hit->gameObject()->name)
                 : "not hit at its centre (no raycast target)";
    return false;
  }
  return true;
}

UISystem::ButtonLookup UISystem::FindButton(std::string_view name, bool explainMiss) const {
  ButtonLookup found;
  // Visible() raycasts during the walk below, which sorts again. Sorting first leaves that nothing
  // to reorder, so the index k still matches.
  const_cast<UISystem*>(this)->SortCanvases();
  for (size_t k = canvases_.size(); k-- > 0 && !found.button;) {
    Canvas* c = canvases_[k].get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    auto visit = [&](GameObject* go, const NodeState&) {
      for (Button* b : go->GetComponents<Button>()) {
        std::string why;
        glm::vec2 center;
        if (b->handlerName() == name && Visible(b, why, center))
          found = {b, center, {}};  // later is on top
      }
      return true;
    };
    WalkCanvas(c, false, visit);
  }
  if (found.button || !explainMiss) return found;
  // Say why not, for every button bound to the name, hidden ones included.
  int bound = 0;
  std::string reasons;
  for (const auto& o : engine_.objects()) {
    if (!o->IsAlive()) continue;
    for (const Button* b : o->GetComponents<Button>()) {
      if (b->handlerName() != name) continue;
      ++bound;
      std::string why;
      glm::vec2 center;
      // The button passes every check, yet the walk over the canvases did not reach it.
      if (Visible(b, why, center)) why = "not under a canvas";
      if (!reasons.empty()) reasons += ", ";
      // Two failing buttons read like: "Play" inactive, "Play2" covered by "Panel".
      reasons += fmt::format("\"{}\" {}", o->name, why);
    }
  }
  found.error =
      bound == 0
          ? fmt::format("No visible button bound to \"{}\": no button is bound to that name", name)
          : fmt::format("No visible button bound to \"{}\": {}", name, reasons);
  return found;
}

bool UISystem::ClickButton(std::string_view name) {
  const ButtonLookup b = FindButton(name);
  if (!b) {
    Log::Error(b.error);
    return false;
  }
  // Both events are only queued here and hit-tested when dispatched. True means the press was
  // queued; if the layout changes before then, it may land on something else.
  engine_.InjectPointer({PointerEvent::Type::Down, kScriptPointerId, b.screenCenter});
  engine_.InjectPointer({PointerEvent::Type::Up, kScriptPointerId, b.screenCenter});
  return true;
}

void UISystem::VisibleButtons(std::vector<ButtonLookup>& out) const {
  out.clear();
  const_cast<UISystem*>(this)->SortCanvases();
  for (size_t k = canvases_.size(); k-- > 0;) {
    Canvas* c = canvases_[k].get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const size_t first = out.size();
    auto visit = [&](GameObject* go, const NodeState&) {
      for (Button* b : go->GetComponents<Button>()) {
        std::string why;
        glm::vec2 center;
        if (!b->handlerName().empty() && Visible(b, why, center)) out.push_back({b, center, {}});
      }
      return true;
    };
    WalkCanvas(c, false, visit);
    // The walk lists buttons in draw order; reversing this canvas's stretch puts its topmost
    // button first.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
}

// ---- drawing -----------------------------------------------------------------------------

const UIMesh& UISystem::BuildMesh() {
  resources_.RebuildAtlasIfFull();  // before any quad of this frame refers to the atlas
  resources_.UpdateFontDownloads();
  mesh_.Clear();
  SortCanvases();
  for (auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const glm::mat4 toScreen = c->canvasToScreenMatrix();
    UIDrawContext ctx;
    ctx.mesh = &mesh_;
    ctx.resources = &resources_;
    ctx.scaleFactor = c->scaleFactor();
    auto visit = [&](GameObject* go, const NodeState& s) {
      if (s.group.alpha <= 0.0f)
        return true;  // invisible here; a group below may ignore its parents
      const auto& comps = go->components();
      for (size_t i = 0; i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        if (!comp->IsAlive() || !comp->enabled()) continue;
        if (auto* g = FastCast<Graphic>(comp)) {
          // These fields are set afresh for each graphic, while mesh, resources and scaleFactor
          // hold for the whole canvas. The matrix product takes a local point to the canvas first,
          // then to the screen.
          ctx.localToScreen = toScreen * s.toCanvas;
          ctx.rect = s.rect;
          ctx.groupAlpha = s.group.alpha;
          // Tested against canvas space, so the canvas's own scale factor doesn't make an upright
          // node count as scaled.
          ctx.axisAligned = IsAxisAligned(s.toCanvas);
          g->Populate(ctx);
        }
      }
      return true;
    };
    WalkCanvas(c, true, visit);
  }
  return mesh_;
}

void UISystem::PrepareRender() {
  // Render tests the same condition, so a skipped frame skips both and mesh_ keeps its previous
  // contents.
  if (!renderingEnabled_ || !engine_.drawsThisFrame()) return;
  BuildMesh();
  const auto& v = mesh_.vertices();
  if (!v.empty()) engine_.NoteVisible(v.data(), v.size() * sizeof(UIVertex));
  for (const UIBatch& b : mesh_.batches()) engine_.NoteVisible(b);
  const UIAtlas& atlas = resources_.atlas();
  // The atlas state goes into the digest too, so a changed epoch or page generation shows up even
  // when the quads are identical.
  engine_.NoteVisible(atlas.epoch());
  for (int i = 0; i < atlas.pageCount(); ++i) engine_.NoteVisible(atlas.page(i).generation);
}

void UISystem::Render() {
  // The renderer is created on the first frame really drawn, so a run with rendering disabled
  // never makes one.
  if (!renderingEnabled_ || !engine_.drawsThisFrame()) return;
  // The mesh is this frame's, built by PrepareRender.
  if (!renderer_) renderer_ = std::make_unique<UIRenderer>();
  lastDrawCalls_ = renderer_->Draw(mesh_, resources_.atlas(), Screen::width(), Screen::height());
}

}  // namespace engine
