/*
 * Fits a root canvas's rectangle to the screen and keeps the list of graphics it draws, back to
 * front. Enabling a canvas enters it in the world's UiModule and refreshes it at once; a refresh
 * fits the topmost canvas first and then runs the layout groups, which need the final size. Both
 * the fit and the graphics list are cached and checked against epoch counters, so a change that
 * affects them must move a counter to be seen.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {

// The search starts at the parent, since starting here would find this canvas itself.
bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject().parentObject();
    return !parent || parent->getComponentInParent<Canvas>() == nullptr;
}

// Each canvas found on the way up replaces the last, so the topmost wins. With none above, the
// canvas is its own root.
Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (const GameObject* go = gameObject().parentObject(); go; go = go->parentObject())
        if (Canvas* c = go->getComponent<Canvas>()) root = c;
    return *root;
}

// Only a root canvas is given a fitted scale, so a nested one reads its root's value. The
// const_cast is there because rootCanvas() is not const; the walk itself changes nothing.
float Canvas::scaleFactor() const {
    if (isRootCanvas()) return _scaleFactor;
    return const_cast<Canvas*>(this)->rootCanvas()._scaleFactor;
}

RectTransform& Canvas::rectTransform() const {
    if (RectTransform* rt = rectTransformOf(gameObject())) return *rt;
    throw std::logic_error("[Canvas::rectTransform] '" + gameObject().name() +
                           "' has a plain Transform; create canvases with GameObject::create(name, std::make_unique<RectTransform>()).");
}

void Canvas::awake() {
    // Fail where the canvas is made rather than at the first layout pass.
    rectTransform();
}

void Canvas::onEnable() {
    drawListChanged();
    UiModule::ofCurrentWorld().addCanvas(*this);
    refresh();
}

// The module may be absent at this point, so it is looked up and tested, where onEnable relies on
// getting one.
void Canvas::onDisable() {
    drawListChanged();
    if (UiModule* ui = UiModule::findInCurrentWorld()) ui->removeCanvas(*this);
}

// Sizes, scales and centres the root rectangle so that canvas units map to screen pixels. Nested
// canvases and objects without a RectTransform are left alone.
void Canvas::fitToScreen() {
    // Asked every frame and before drawing; the lookups hold until objects or components change.
    if (_fit.hierarchy != GameObject::hierarchyEpoch() || _fit.components != GameObject::componentsEpoch()) {
        // Starting from a fresh Fit also clears "placed", so the rectangle is checked again in
        // full after the objects or components change.
        _fit = Fit{};
        _fit.rect = rectTransformOf(gameObject());
        _fit.root = isRootCanvas();
        _fit.scaler = getComponent<CanvasScaler>();
        _fit.hierarchy = GameObject::hierarchyEpoch();
        _fit.components = GameObject::componentsEpoch();
    }
    RectTransform* rt = _fit.rect;
    if (!rt || !_fit.root) return;
    const int width = Screen::width();
    const int height = Screen::height();
    const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
    const CanvasScaler* scaler = _fit.scaler.get();
    float scale = scaler && scaler->enabled() ? scaler->computeScaleFactor(screen) : 1.0f;
    // Written as a negation so that NaN falls back to 1 as well as zero and negative scales; the
    // size below is divided by it.
    if (!(scale > 0.0f)) scale = 1.0f;
    _scaleFactor = scale;
    // Nothing moved the rectangle or its parents since it was fitted to this screen at this scale.
    if (_fit.placed && _fit.screenWidth == width && _fit.screenHeight == height && _fit.scale == scale &&
        _fit.placementChanges == rt->placementChanges())
        return;

    // Every write is skipped when nothing changed.
    rt->setAnchorMin(glm::vec2(0.0f));
    rt->setAnchorMax(glm::vec2(0.0f));
    rt->setPivot(glm::vec2(0.5f));
    // A 1920 x 1080 screen at scale 2 gives a canvas of 960 x 540 units.
    rt->setSizeDelta(screen / scale);
    const glm::vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : glm::vec3(1.0f);
    // The parent's scale is divided out so that the world scale comes to "scale": 2 under a parent
    // scaled by 4 needs a local 0.5. An axis the parent flattens to 0 keeps the plain scale and
    // avoids the division.
    glm::vec3 localScale(scale);
    for (int i = 0; i < 3; ++i)
        if (parentScale[i] != 0.0f) localScale[i] = scale / parentScale[i];
    if (glm::distance(rt->localScale(), localScale) > 1e-6f * scale) rt->setLocalScale(localScale);
    const glm::quat rotation = rt->rotation();
    // w of 1 and of -1 both mean no rotation, hence the inner absolute value.
    if (std::abs(std::abs(rotation.w) - 1.0f) > 1e-6f) rt->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // With the pivot in the middle, half the screen puts the bottom-left corner at the world
    // origin.
    const glm::vec3 centre(screen * 0.5f, 0.0f);
    if (glm::distance(rt->position(), centre) > 1e-4f) rt->setPosition(centre);
    _fit.placed = true;
    _fit.screenWidth = width;
    _fit.screenHeight = height;
    _fit.scale = scale;
    // Read after the writes above, so that they don't count as a move by someone else on the next
    // call.
    _fit.placementChanges = rt->placementChanges();
}

void Canvas::refresh() {
    Canvas& root = rootCanvas();
    root.fitToScreen();
    // The walk for layout groups visits the canvas's whole tree; most canvases have none to find.
    const UiModule* ui = UiModule::findInCurrentWorld();
    if (ui && !ui->hasLayoutGroups()) return;
    if (RectTransform* rt = rectTransformOf(gameObject())) LayoutRebuilder::applyLayoutGroups(*rt);
}

namespace {

// Walks depth first, an object's own graphics before its children's, which gives the back-to-front
// order. An inactive object or a disabled nested canvas cuts off its whole subtree; the starting
// canvas is skipped in that test because the caller has checked it.
void collectGraphics(const GameObject& go, bool isStart, std::vector<Graphic*>& out) {
    if (!go.activeSelf()) return;
    if (!isStart)
        if (const Canvas* nested = go.getComponent<Canvas>(); nested && !nested->enabled()) return;
    for (Graphic* g : go.getComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    const Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) collectGraphics(t.child(i)->gameObject(), false, out);
}

}  // namespace

// The cached epoch starts at 0 and the shared one at 1, so the first call builds the list. A
// disabled or inactive canvas gets an empty one. The returned reference is to the cache itself,
// which a later call may refill.
const std::vector<Graphic*>& Canvas::graphicsInDrawOrder() const {
    if (_graphicsHierarchyEpoch != GameObject::hierarchyEpoch() || _graphicsDrawListEpoch != s_drawListEpoch) {
        _graphics.clear();
        if (isActiveAndEnabled()) collectGraphics(gameObject(), true, _graphics);
        _graphicsHierarchyEpoch = GameObject::hierarchyEpoch();
        _graphicsDrawListEpoch = s_drawListEpoch;
    }
    return _graphics;
}

void Canvas::forceUpdateCanvases() {
    for (Canvas* c : rootCanvasesInDrawOrder()) c->refresh();
}

std::vector<Canvas*> Canvas::rootCanvasesInDrawOrder() {
    UiModule* ui = UiModule::findInCurrentWorld();
    return ui ? ui->rootCanvasesInDrawOrder() : std::vector<Canvas*>{};
}

}  // namespace engine
