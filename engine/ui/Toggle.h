#pragma once
// An on/off control: a click flips isOn, the check graphic is shown while on, and onValueChanged hears
// every change (also one made by code through setIsOn).
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

#include <boost/describe/class.hpp>

namespace engine {

class Toggle : public Selectable {
    BL_COMPONENT(Toggle)
public:
    bool isOn() const { return _isOn; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    // The check mark: enabled while on.
    Graphic* graphic() const;
    void setGraphic(Graphic* graphic);
    Signal<bool>& onValueChanged() { return _onValueChanged; }

    void awake() override;

protected:
    void handleClick(PointerEventData& data) override;

private:
    void showState();

    bool _isOn = true;
    Ref<Graphic> _graphic;
    Signal<bool> _onValueChanged;
    BOOST_DESCRIBE_CLASS(Toggle, (Selectable), (), (), (_isOn, _graphic))
};

}  // namespace engine
