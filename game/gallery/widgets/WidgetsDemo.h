#pragma once
// The widgets scene's driver for the flag-and-label row: every few seconds it puts another country
// (its flag and its name, short and long) into the row and lays the row out again.
#include "framework/ui/DynamicText.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Image.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <vector>

class WidgetsDemo : public engine::Component {
    BL_COMPONENT(WidgetsDemo)
public:
    // ---- inspection ----
    int shown() const { return _shown; }
    // Puts country `index` into the row.
    void show(int index);

protected:
    void start() override;
    void update() override;

private:
    engine::Ref<Tovik::UI::DynamicText> _row;
    engine::Ref<engine::Image> _rowFlag;
    std::vector<std::string> _names;
    std::vector<std::shared_ptr<engine::Sprite>> _flags;
    float _every = 2.0f;  // game seconds per country

    int _shown = -1;
    double _shownAt = 0.0;

    BOOST_DESCRIBE_CLASS(WidgetsDemo, (engine::Component), (), (), (_row, _rowFlag, _names, _flags, _every))
};
