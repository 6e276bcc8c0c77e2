#pragma once
// The overview scene's list: every gallery scene with its line, written into a text at creation, so
// the list on screen is always the table's.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

class GalleryIndex : public engine::Component {
    BL_COMPONENT(GalleryIndex)
public:
    // One line per scene: "<name>: <description>".
    static std::string listing();

    engine::Text* list() const { return _list.get(); }

protected:
    void awake() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::Ref<engine::Text> _list;

    BOOST_DESCRIBE_CLASS(GalleryIndex, (engine::Component), (), (), (_list))
};
