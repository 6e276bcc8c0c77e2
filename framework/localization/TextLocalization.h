#pragma once
// Translates the text label on its own object when it starts: the label shows localized(key), where the
// key is _localizationKey or, when that is empty, the label's own text as authored (which then becomes
// the key). A later language change reaches the label through updateLocalizationKey.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

namespace Tovik {

class TextLocalization : public engine::Component {
    BL_COMPONENT(TextLocalization)
public:
    // Shows the translation of another key; the stored key stays.
    void updateLocalizationKey(const std::string& key);

    const std::string& localizationKey() const { return _localizationKey; }
    void setLocalizationKey(std::string key) { _localizationKey = std::move(key); }
    bool hasStarted() const { return _started; }

    void start() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Text& label(const char* where);

    std::string _localizationKey;
    engine::Ref<engine::Text> _text;
    bool _started = false;

    BOOST_DESCRIBE_CLASS(TextLocalization, (engine::Component), (), (), (_localizationKey))
};

}  // namespace Tovik
