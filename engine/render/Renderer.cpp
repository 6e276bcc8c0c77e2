/*
 * Manages material slots that hold a shared material and, on demand, a private copy of it.
 * validOwn() decides whether a slot's copy still counts; drawing, copying and ownOf() all go
 * through it, and ownOf() is where copies get made.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Assert.h"

namespace engine {

Renderer::Renderer(const Renderer& other) : Component(other), _sortingOrder(other._sortingOrder) {
    for (std::size_t slot = 0; slot < other._sharedMaterials.size(); ++slot) {
        // The original's own copy becomes a shared material here, so its later changes show in
        // both until this renderer makes its own.
        const std::shared_ptr<Material>* own = other.validOwn(slot);
        _sharedMaterials.push_back(own ? *own : other._sharedMaterials[slot]);
    }
}

const std::shared_ptr<Material>* Renderer::validOwn(std::size_t slot) const {
    if (slot >= _own.size() || slot >= _sharedMaterials.size() || !_own[slot].copy) return nullptr;
    return _own[slot].source == _sharedMaterials[slot] ? &_own[slot].copy : nullptr;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return _sharedMaterials.empty() ? nullptr : _sharedMaterials.front(); }

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (_sharedMaterials.empty()) _sharedMaterials.emplace_back();
    _sharedMaterials.front() = std::move(material);
    // Needed even when the same material is set again: its source would still match, and
    // validOwn() would keep the old copy.
    if (!_own.empty()) _own.front() = {};
}

std::shared_ptr<Material> Renderer::ownOf(std::size_t slot) {
    // Callers make the slot first: the copy is read from _sharedMaterials[slot].
    BL_ASSERT_INDEX(slot, _sharedMaterials.size());
    if (const std::shared_ptr<Material>* own = validOwn(slot)) return *own;
    // Slots skipped by the resize get a null copy, which validOwn() treats as not made.
    if (_own.size() <= slot) _own.resize(slot + 1);
    const std::shared_ptr<Material>& shared = _sharedMaterials[slot];
    _own[slot] = {shared, shared ? shared->copy() : Material::create("Standard", "Default (Instance)")};
    return _own[slot].copy;
}

std::shared_ptr<Material> Renderer::material() {
    if (_sharedMaterials.empty()) _sharedMaterials.emplace_back();
    return ownOf(0);
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const { return _sharedMaterials; }

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _sharedMaterials = std::move(materials);
    _own.clear();
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    // With no slots this returns an empty list, whereas material() adds a slot first.
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t slot = 0; slot < _sharedMaterials.size(); ++slot) out.push_back(ownOf(slot));
    return out;
}

std::shared_ptr<Material> Renderer::drawnMaterial(std::size_t slot) const {
    if (slot >= _sharedMaterials.size()) return nullptr;
    const std::shared_ptr<Material>* own = validOwn(slot);
    return own ? *own : _sharedMaterials[slot];
}

}  // namespace engine
