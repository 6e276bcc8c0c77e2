#pragma once
// The map view's title: the continent in play and the country of the land to fight next, in the player's
// language. It fades in with the map view and out for a battle; the texts change only when the land does.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

class MapTitle : public engine::Component {
    BL_COMPONENT(MapTitle)
public:
    static constexpr float FADE_PER_SECOND = 3.0f;

    // A country's English name, as the texts are keyed (a continent's is its scene object's name).
    const std::string& countryName(int country) const;

    void start() override;
    void update() override;

private:
    void refresh(bool force);

    engine::Ref<engine::Text> _continentText;
    engine::Ref<engine::Text> _landText;
    engine::Ref<engine::CanvasGroup> _group;
    std::vector<std::string> _countryNames;  // by CountryType

    const void* _shownContinent = nullptr;
    const void* _shownLand = nullptr;
    int _shownCountry = -1;

    BOOST_DESCRIBE_CLASS(MapTitle, (engine::Component), (), (), (_continentText, _landText, _group, _countryNames))
};
