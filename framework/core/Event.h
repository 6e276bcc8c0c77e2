#pragma once
// One announcement: a name and one datum of type T, built by the sender and handed unchanged to every handler.
// stopPropagate ends bubbling only; global and local dispatch ignore it.
#include "framework/core/IEvent.h"
#include "framework/core/TypeName.h"

#include <string>
#include <string_view>
#include <utility>

namespace Tovik {

template <class T>
class Event : public IEvent {
public:
    Event(std::string_view eventName, T data) : _eventName(eventName), _data(std::move(data)) {}

    const std::string& eventName() const override { return _eventName; }
    void setEventName(std::string_view eventName) { _eventName = eventName; }

    T& data() { return _data; }
    const T& data() const { return _data; }
    void setData(T data) { _data = std::move(data); }

    bool stopPropagate() const { return _stopPropagate; }
    void setStopPropagate(bool stop) { _stopPropagate = stop; }

    std::string toString() const { return "Event with type of data " + std::string(TypeName<T>::value()); }

private:
    std::string _eventName;
    T _data;
    bool _stopPropagate = false;
};

}  // namespace Tovik
