#pragma once
// An ordered list of handlers bound to one data type. The dispatcher keeps one per (event name, listener key);
// the untyped base lets lists of different data types sit in one map and tells which type each is bound to.
#include "framework/core/EventHandler.h"
#include "framework/core/TypeName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Tovik {

namespace detail {
template <class T> inline constexpr char dataTypeIdentity = 0;
}  // namespace detail

class HandlerListBase {
public:
    virtual ~HandlerListBase() = default;
    // The data type the list is bound to, comparable with dataTypeOf<T>().
    const void* dataType() const { return _dataType; }
    // Textual form of the list's type, e.g. "Tovik::EventHandler<Single>".
    virtual std::string typeName() const = 0;
    std::size_t size() const { return _handlers.size(); }
    const std::vector<detail::HandlerCore>& handlers() const { return _handlers; }

    template <class T> static const void* dataTypeOf() { return &detail::dataTypeIdentity<std::remove_cv_t<T>>; }

protected:
    explicit HandlerListBase(const void* dataType) : _dataType(dataType) {}
    HandlerListBase(const HandlerListBase&) = default;

    std::vector<detail::HandlerCore> _handlers;

private:
    const void* _dataType;
};

template <class T>
class HandlerList final : public HandlerListBase {
public:
    explicit HandlerList(const EventHandler<T>& first) : HandlerListBase(dataTypeOf<T>()) { _handlers.push_back(first.core()); }
    HandlerList(const HandlerList&) = default;

    // Every handler in the order of adding; handlers of destroyed targets are passed over.
    void invoke(engine::Object* sender, Event<T>& eventData) const {
        for (const detail::HandlerCore& handler : _handlers) EventHandler<T>::call(handler, sender, eventData);
    }

    void append(const EventHandler<T>& handler) { _handlers.push_back(handler.core()); }
    // Takes out the last equal occurrence; false when there is none.
    bool removeLast(const EventHandler<T>& handler) {
        auto it = std::find(_handlers.rbegin(), _handlers.rend(), handler.core());
        if (it == _handlers.rend()) return false;
        _handlers.erase(std::next(it).base());
        return true;
    }
    bool contains(const EventHandler<T>& handler) const {
        return std::find(_handlers.begin(), _handlers.end(), handler.core()) != _handlers.end();
    }

    std::string typeName() const override { return "Tovik::EventHandler<" + std::string(TypeName<T>::value()) + ">"; }
};

}  // namespace Tovik
