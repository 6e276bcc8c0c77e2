#pragma once
// Base of everything drawn in the 3D view: mesh, line and particle renderers.
// Materials come in slots (most renderers use one). sharedMaterial() is the asset the renderer was
// given, shared with every other renderer that uses it. material() is this renderer's own copy,
// made from the shared one on its first call and returned from then on: writing to it changes this
// renderer only. The backend draws drawnMaterial(): the own copy once there is one, else the asset.
// Content names the shared materials by path: "_sharedMaterials": ["materials/Land.json"].
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

namespace engine {

class Renderer : public Component {
public:
    Renderer() = default;
    // The copy shows what the original shows, as its shared material; its own copy is made anew
    // on its first material() call, so copies never write into each other.
    Renderer(const Renderer& other);
    Renderer& operator=(const Renderer&) = delete;

    std::shared_ptr<Material> sharedMaterial() const;  // slot 0; null when there is none
    // Slot 0; drops this renderer's own copy of slot 0.
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of slot 0, made on the first call (from a "Standard" material when
    // the renderer has none).
    std::shared_ptr<Material> material();
    // The same as setSharedMaterial: the given material is used as it is, and the next material()
    // call copies it, so an asset handed in here is never written through this renderer.
    void setMaterial(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }

    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::vector<std::shared_ptr<Material>> materials();  // own copies of every slot
    std::size_t materialCount() const { return _sharedMaterials.size(); }
    // What slot `slot` shows: its own copy if made, else the shared material; null when absent.
    std::shared_ptr<Material> drawnMaterial(std::size_t slot = 0) const;

    // World-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;

    int sortingOrder() const { return _sortingOrder; }
    void setSortingOrder(int order) { _sortingOrder = order; }

    bool wantsFrameCallbacks() const override { return false; }

private:
    // An own copy stays valid only while its slot still holds the material it was copied from, so a
    // shared material written straight into the field (content) is never hidden by a stale copy.
    struct OwnCopy {
        std::shared_ptr<Material> source;
        std::shared_ptr<Material> copy;
    };
    std::shared_ptr<Material> ownOf(std::size_t slot);
    const std::shared_ptr<Material>* validOwn(std::size_t slot) const;

    std::vector<std::shared_ptr<Material>> _sharedMaterials;
    std::vector<OwnCopy> _own;  // by slot; may be shorter than _sharedMaterials
    int _sortingOrder = 0;
    BOOST_DESCRIBE_CLASS(Renderer, (Component), (), (), (_sharedMaterials, _sortingOrder))
};

}  // namespace engine
