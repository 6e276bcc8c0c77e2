#pragma once
// The inner map of one event name: listener key -> handler list, in the order the keys entered it.
// Lookup by key is a hash lookup. Every change bumps the version, which tells a dispatch plan apart
// from the map it was made from.
#include "framework/core/DispatchPlan.h"
#include "framework/core/HandlerList.h"
#include "framework/core/ListenerKey.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Tovik {

class ListenerMap {
public:
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    HandlerListBase* find(const ListenerKey& key) const;
    std::uint64_t version() const { return _version; }
    // Called after a list of this map was changed in place.
    void markChanged() { ++_version; }

    void append(const ListenerKey& key, std::unique_ptr<HandlerListBase> list);
    // Puts `list` in place of the key's list and hands back the one it replaced.
    std::unique_ptr<HandlerListBase> replace(const ListenerKey& key, std::unique_ptr<HandlerListBase> list);
    // Takes the key out and hands back its list.
    std::unique_ptr<HandlerListBase> erase(const ListenerKey& key);
    // Takes out every key whose engine object has been destroyed, in one pass, appending their lists to
    // `removed`; the other keys keep their order. Returns how many went.
    std::size_t eraseDestroyed(std::vector<std::unique_ptr<HandlerListBase>>& removed);

    // The plan of the map as it is now. A stale plan nobody walks is rebuilt in place (its buffers are reused);
    // one that a running dispatch may still walk is handed out through `replaced` and a new one made.
    const DispatchPlan& plan(bool oldPlanMayBeWalked, std::unique_ptr<DispatchPlan>& replaced) {
        if (_plan && _plan->version == _version) return *_plan;  // the steady state, inline
        return remakePlan(oldPlanMayBeWalked, replaced);
    }

private:
    const DispatchPlan& remakePlan(bool oldPlanMayBeWalked, std::unique_ptr<DispatchPlan>& replaced);
    struct Entry {
        ListenerKey key;
        std::unique_ptr<HandlerListBase> list;
    };
    void fill(DispatchPlan& plan) const;

    std::vector<Entry> _entries;
    std::unordered_map<ListenerKey, std::size_t, ListenerKeyHash> _positions;
    std::uint64_t _version = 1;
    std::unique_ptr<DispatchPlan> _plan;
};

}  // namespace Tovik
