#pragma once
// One half of a land on the map: its land renderer (on the same object), its flag and its arena floor.
// A change of owner blends the land colour over 2 s and swaps the flag; the floor dissolves in and out.
#include "game/data/CountryType.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <boost/describe/class.hpp>

class FlagObject;

class MapPart : public engine::Component {
    BL_COMPONENT(MapPart)
public:
    static constexpr float FLOOR_FADE_SECONDS = 1.0f;
    static constexpr float FLOOR_HIDDEN = 1.1f;  // "_NoseAlphaThreshold" that hides the floor fully
    static constexpr float COLOR_BLEND_SECONDS = 2.0f;
    static constexpr float FLAG_SWAP_SECONDS = 1.5f;

    // True shows the floor (battle), false hides it (map view); a running fade is not stopped.
    void setFloorStatus(bool status);
    // The half becomes `countryType`'s: tints set, then the land blends into them over 2 s.
    void setLandMaterial(CountryType countryType);
    // The half is `countryType`'s at once, without a blend: its land, its floor's tint and its flag's cloth.
    void dressAs(CountryType countryType);
    // `flag` replaces the standing flag at once; 1.5 s later a fixed flag of the owner takes its place.
    void changeFlag(engine::GameObject& flag, CountryType countryType);

    engine::GameObject* flagObject() const { return _flagObject.get(); }
    CountryType country() const { return _defaultCountry; }

    void start() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    engine::MeshRenderer& landRenderer(const char* where) const;
    engine::MeshRenderer& floorRenderer(const char* where) const;
    FlagObject& standingFlag(const char* where) const;
    void swapInFixedFlag(glm::vec3 localScale);

    CountryType _defaultCountry = CountryType::TR;
    engine::Ref<engine::GameObject> _flagObject;
    engine::Ref<engine::MeshRenderer> _meshRenderer;  // the floor

    BOOST_DESCRIBE_CLASS(MapPart, (engine::Component), (), (), (_defaultCountry, _flagObject, _meshRenderer))
};
