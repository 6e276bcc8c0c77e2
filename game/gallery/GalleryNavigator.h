#pragma once
// Steps through the gallery: N loads the next scene of the table and P the previous one (wrapping
// round), through the scene manager, so each change runs behind its transition and loading bar. The
// caption shows the scene on screen: its name with its place in the table, and its description; it
// changes when the next scene becomes active, which is behind the cover.
//
// It lives in the gallery's shell scene and keeps its object across the scene changes it asks for.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

class GalleryNavigator : public engine::Component {
    BL_COMPONENT(GalleryNavigator)
public:
    static constexpr engine::KeyCode NEXT_KEY = engine::KeyCode::N;
    static constexpr engine::KeyCode PREVIOUS_KEY = engine::KeyCode::P;

    // Asks the scene manager for the scene `step` rows on from the active one; false when it was not
    // asked (a change is already running, there is no scene manager, or the active scene is not a row).
    bool step(int step);

    // ---- settings ----
    engine::Text* title() const { return _title.get(); }
    engine::Text* description() const { return _description.get(); }

protected:
    void awake() override;
    void update() override;

private:
    void showCaption();

    engine::Ref<engine::Text> _title;        // "<name>  <place>/<count>"
    engine::Ref<engine::Text> _description;  // the row's line
    std::string _shown;                      // the scene the caption was last written for

    BOOST_DESCRIBE_CLASS(GalleryNavigator, (engine::Component), (), (), (_title, _description))
};
