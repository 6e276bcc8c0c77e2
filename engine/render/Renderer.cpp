#include "engine/render/Renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& other) : Component(other), _sortingOrder(other._sortingOrder) {
    for (const Slot& s : other._slots) _slots.push_back({s.own ? s.own : s.shared, nullptr});
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return _slots.empty() ? nullptr : _slots.front().shared; }

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (_slots.empty()) _slots.emplace_back();
    _slots.front() = {std::move(material), nullptr};
}

std::shared_ptr<Material> Renderer::ownOf(Slot& slot) {
    if (!slot.own) slot.own = slot.shared ? slot.shared->copy() : Material::create("Standard", "Default (Instance)");
    return slot.own;
}

std::shared_ptr<Material> Renderer::material() {
    if (_slots.empty()) _slots.emplace_back();
    return ownOf(_slots.front());
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    for (const Slot& s : _slots) out.push_back(s.shared);
    return out;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _slots.clear();
    for (auto& m : materials) _slots.push_back({std::move(m), nullptr});
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    for (Slot& s : _slots) out.push_back(ownOf(s));
    return out;
}

std::shared_ptr<Material> Renderer::drawnMaterial(std::size_t slot) const {
    if (slot >= _slots.size()) return nullptr;
    return _slots[slot].own ? _slots[slot].own : _slots[slot].shared;
}

}  // namespace engine
