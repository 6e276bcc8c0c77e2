#pragma once
// The handlers of every key of one event name, laid out flat in key order: what a global dispatch walks.
// A plan is a snapshot: it is made when the map has changed since the last one, never changed while a
// dispatch walks it, and tells by its version whether it still matches the map.
#include "framework/core/EventHandler.h"
#include "framework/core/HandlerList.h"
#include "framework/core/ListenerKey.h"

#include <cstdint>
#include <vector>

namespace Tovik {

struct DispatchPlan {
    struct Segment {
        ListenerKey key;
        const void* dataType;
        const HandlerListBase* list;  // valid while the plan matches the map
        std::uint32_t begin;          // the key's handlers in `handlers`
        std::uint32_t end;
    };

    std::uint64_t version = 0;
    // The data type every segment shares, or null when they differ (or there are none).
    const void* uniformDataType = nullptr;
    std::vector<Segment> segments;
    std::vector<detail::HandlerCore> handlers;
};

}  // namespace Tovik
