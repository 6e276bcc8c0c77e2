#pragma once
// Relays trigger entries and exits under event names set in its settings (data: the other collider),
// to every listener of the name or by bubbling up from its own object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"

#include <boost/describe/class.hpp>

#include <string>

namespace Tovik {

class TriggerArea : public engine::Component {
    BL_COMPONENT(TriggerArea)
public:
    inline static const std::string DEFAULT_ENTER_EVENT = "TriggerArea.DefaultEnterEvent";
    inline static const std::string DEFAULT_EXIT_EVENT = "TriggerArea.DefaultExitEvent";

    engine::Collider* triggerCollider() const { return _triggerCollider.get(); }
    void setTriggerCollider(engine::Collider* collider) { _triggerCollider = collider; }
    void setEventNames(std::string enterName, std::string exitName) {
        _triggerEnterEventName = std::move(enterName);
        _triggerExitEventName = std::move(exitName);
    }
    void setUseGlobalDispatch(bool global) { _useGlobalDispatch = global; }

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    void relay(const std::string& eventName, engine::Collider& other);

    engine::Ref<engine::Collider> _triggerCollider;  // the own collider when unset
    bool _useWireframe = false;                      // editor drawing only
    engine::Color _color = engine::Color::red();     // editor drawing only
    std::string _triggerEnterEventName = DEFAULT_ENTER_EVENT;
    std::string _triggerExitEventName = DEFAULT_EXIT_EVENT;
    bool _useGlobalDispatch = false;

    BOOST_DESCRIBE_CLASS(TriggerArea, (engine::Component), (), (),
                         (_triggerCollider, _useWireframe, _color, _triggerEnterEventName, _triggerExitEventName,
                          _useGlobalDispatch))
};

}  // namespace Tovik
