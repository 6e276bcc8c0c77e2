#pragma once
// One character of a group: runs while the group flies, idles while it rests. While it runs it also
// hops: its own transform rises and falls over its resting height. That is looks only: the group's
// body and collider never see it. A character that changes side flashes white for a moment, fading
// into its new side's colour (on its renderer's own copy of the material, dropped when the flash ends).
#include "game/battle/PlayerFSM.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace engine {
class Rigidbody;
}

class CharacterController : public engine::Component {
    BL_COMPONENT(CharacterController)
public:
    // The parent group's body velocity (zero without one).
    glm::vec3 getMoveDir() const;
    // That velocity's magnitude truncated toward zero.
    int getSpeed() const;
    void setMaterial(std::shared_ptr<engine::Material> mat);

    engine::SkinnedMeshRenderer* meshRenderer() const { return _meshRenderer.get(); }
    void setMeshRenderer(engine::SkinnedMeshRenderer* renderer) { _meshRenderer = renderer; }
    PlayerFSM* playerFSM() const { return _playerFSM.get(); }

    // Height above the resting place at `seconds` into a run of hops.
    float hopHeight(float seconds) const;
    float hopPeak() const { return _hopPeak; }
    float hopPeriod() const { return _hopPeriod; }
    // Advances the hop by the frame's time (RunState calls it) or ends it, back on the resting height.
    void hop(float seconds);
    void land();
    // Turns the character to look along `direction`. When nothing draws, the turn waits for the next
    // frame that does: nothing but the picture reads a character's facing.
    void face(const glm::vec3& direction);
    bool isFlashing() const { return _flashLeft > 0.0f; }
    float flashSeconds() const { return _flashSeconds; }

    void start() override;
    void update() override;

private:
    engine::Ref<engine::SkinnedMeshRenderer> _meshRenderer;
    engine::Ref<PlayerFSM> _playerFSM;
    float _hopPeak = 0.45f;    // world units over the resting height
    float _hopPeriod = 0.32f;  // seconds from one landing to the next
    float _hopTime = 0.0f;
    float _restHeight = 0.0f;  // local height the group placed the character at
    bool _hopping = false;
    float _flashSeconds = 0.3f;
    float _flashLeft = 0.0f;
    bool _started = false;
    bool _facingUnseen = false;
    glm::vec3 _unseenFacing{0.0f};
    std::shared_ptr<engine::Material> _sideMaterial;  // the shared material the flash fades into
    // The parent's body, asked for every frame: looked up again only when it is gone or no longer
    // sits on the parent (the character moved to another group).
    mutable engine::Ref<engine::Rigidbody> _parentBody;

    BOOST_DESCRIBE_CLASS(CharacterController, (engine::Component), (), (), (_meshRenderer, _hopPeak, _hopPeriod, _flashSeconds))
};
