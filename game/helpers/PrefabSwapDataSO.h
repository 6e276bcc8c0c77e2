#pragma once
// A table of template swaps: _thingsToSwap[i] is replaced by _swapTo[i]. An instance is matched by its
// name up to the first space, so "Tree (3)" finds the template "Tree".
//
// The lists hold templates, which a data asset cannot name in content (assets outlive the worlds their
// templates live in): code fills them with setThingsToSwap / setSwapTo, and an entry whose template's
// world is gone reads as empty and matches nothing.
#include "framework/persistence/BaseScriptableObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <vector>

class PrefabSwapDataSO : public Tovik::BaseScriptableObject {
    BL_ASSET(PrefabSwapDataSO)

public:
    using Templates = std::vector<engine::Ref<engine::GameObject>>;

    // The template paired with orig's template, or null without a match or a partner.
    engine::GameObject* getSwapPrefab(const engine::GameObject& orig) const;

    const Templates& thingsToSwap() const { return _thingsToSwap; }
    void setThingsToSwap(Templates templates) { _thingsToSwap = std::move(templates); }
    const Templates& swapTo() const { return _swapTo; }
    void setSwapTo(Templates templates) { _swapTo = std::move(templates); }

private:
    Templates _thingsToSwap;
    Templates _swapTo;

    BOOST_DESCRIBE_CLASS(PrefabSwapDataSO, (Tovik::BaseScriptableObject), (), (), (_thingsToSwap, _swapTo))
};
