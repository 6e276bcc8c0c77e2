/*
 * Keeps handler lists in a vector, in key order, with a hash index from key to vector position.
 * Both must change together, and each change to them raises the version, which makes the cached
 * plan stale so that the next request refills it from the entries. Lists that are taken out are
 * handed to the caller instead of being destroyed here, since a plan's segments hold plain
 * pointers to them.
 */
#include "framework/core/ListenerMap.h"

#include "engine/core/Assert.h"

#include <stdexcept>

namespace Tovik {

HandlerListBase* ListenerMap::find(const ListenerKey& key) const {
    auto it = _positions.find(key);
    if (it == _positions.end()) return nullptr;
    // Positions are renumbered on every erase; a stale one would hand out another key's list.
    BL_ASSERT(it->second < _entries.size() && _entries[it->second].key == key, "a listener key's position names another entry");
    return _entries[it->second].list.get();
}

void ListenerMap::append(const ListenerKey& key, std::unique_ptr<HandlerListBase> list) {
    // The size before the push is the new entry's position. A duplicate key throws before the
    // entries are touched.
    if (!_positions.emplace(key, _entries.size()).second)
        throw std::logic_error("[ListenerMap::append] The key is present already; replace its list instead.");
    _entries.push_back({key, std::move(list)});
    ++_version;
}

std::unique_ptr<HandlerListBase> ListenerMap::replace(const ListenerKey& key, std::unique_ptr<HandlerListBase> list) {
    auto it = _positions.find(key);
    if (it == _positions.end()) throw std::logic_error("[ListenerMap::replace] The key is absent; append it instead.");
    std::unique_ptr<HandlerListBase> old = std::move(_entries[it->second].list);
    // The entry stays where it is, so the key keeps its place in the order and the index needs no
    // update.
    _entries[it->second].list = std::move(list);
    ++_version;
    return old;
}

std::unique_ptr<HandlerListBase> ListenerMap::erase(const ListenerKey& key) {
    auto it = _positions.find(key);
    if (it == _positions.end()) return nullptr;
    std::size_t position = it->second;
    _positions.erase(it);
    std::unique_ptr<HandlerListBase> old = std::move(_entries[position].list);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Entries behind the gap have moved down by one. Erasing B from A, B, C puts C at 1, so its
    // stored position changes from 2 to 1.
    for (std::size_t i = position; i < _entries.size(); ++i) _positions[_entries[i].key] = i;
    BL_ASSERT(_positions.size() == _entries.size(), "the position index and the entries disagree after an erase");
    ++_version;
    return old;
}

std::size_t ListenerMap::eraseDestroyed(std::vector<std::unique_ptr<HandlerListBase>>& removed) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        // Keys that are no engine object (the global key) have no id and never die.
        if (entry.key.id().valid() && !engine::Object::alive(entry.key.id())) {
            _positions.erase(entry.key);
            removed.push_back(std::move(entry.list));
            continue;
        }
        // Survivors slide down over the gaps. With B dead in A, B, C, D, A stays put, C moves to 1
        // and D to 2, leaving one surplus slot at the end to erase.
        if (kept != i) {
            _entries[kept] = std::move(entry);
            _positions[_entries[kept].key] = kept;
        }
        ++kept;
    }
    const std::size_t erased = _entries.size() - kept;
    // Nothing died, so the version stays as it is and the current plan remains valid.
    if (erased == 0) return 0;
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
    BL_ASSERT(_positions.size() == _entries.size(), "the position index and the entries disagree after a sweep");
    ++_version;
    return erased;
}

const DispatchPlan& ListenerMap::remakePlan(bool oldPlanMayBeWalked, std::unique_ptr<DispatchPlan>& replaced) {
    // A plan that may be walked is moved out to the caller, which keeps it alive and unchanged;
    // otherwise it is refilled in place and `replaced` is left untouched.
    if (!_plan || oldPlanMayBeWalked) {
        replaced = std::move(_plan);
        _plan = std::make_unique<DispatchPlan>();
    }
    fill(*_plan);
    return *_plan;
}

void ListenerMap::fill(DispatchPlan& plan) const {
    plan.version = _version;
    plan.uniformDataType = nullptr;
    plan.segments.clear();
    plan.handlers.clear();
    for (const Entry& entry : _entries) {
        const auto& handlers = entry.list->handlers();
        // All handlers are copied into one flat array, and each segment records its half-open
        // range: lists of 2 and 3 handlers get 0 to 2 and 2 to 5.
        auto begin = static_cast<std::uint32_t>(plan.handlers.size());
        plan.handlers.insert(plan.handlers.end(), handlers.begin(), handlers.end());
        plan.segments.push_back(
            {entry.key, entry.list->dataType(), entry.list.get(), begin, static_cast<std::uint32_t>(plan.handlers.size())});
    }
    if (!plan.segments.empty()) {
        plan.uniformDataType = plan.segments.front().dataType;
        // Stays set only if all segments share one data type. Once null it remains null, because a
        // list's data type is the address of a variable and so differs from null.
        for (const DispatchPlan::Segment& segment : plan.segments)
            if (segment.dataType != plan.uniformDataType) plan.uniformDataType = nullptr;
    }
}

}  // namespace Tovik
