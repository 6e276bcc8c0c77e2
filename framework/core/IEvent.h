#pragma once
// What every dispatched event has in common: its name, the registry key.
#include <string>

namespace Tovik {

class IEvent {
public:
    virtual ~IEvent() = default;
    virtual const std::string& eventName() const = 0;
};

}  // namespace Tovik
