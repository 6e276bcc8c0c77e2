#pragma once
// The scene's music: one source of its own, on which the map theme, the battle theme and the end stings
// take turns. A change fades the track that plays out and the next one in; a change asked for during a
// fade-out replaces the track that comes next, so quick changes never leave two tracks playing.
//
//   MusicDirector::request(MusicDirector::Track::Battle);   // nothing when the scene has no director
#include "framework/audio/MusicSO.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

#include <boost/describe/class.hpp>

#include <memory>

class MusicDirector final : public engine::Component {
    BL_COMPONENT(MusicDirector)
public:
    enum class Track { Map, Battle, Victory, Defeat };
    static constexpr float FADE_SECONDS = 1.0f;

    // The scene's director plays `track`.
    static void request(Track track);
    void play(Track track);

    const std::shared_ptr<Tovik::MusicSO>& playing() const { return _current; }
    engine::AudioSource* source() const { return _source.get(); }

protected:
    void awake() override;
    void start() override { play(Track::Map); }  // the game opens on the map

private:
    const std::shared_ptr<Tovik::MusicSO>& asset(Track track) const;
    void startNext();

    std::shared_ptr<Tovik::MusicSO> _mapTheme;
    std::shared_ptr<Tovik::MusicSO> _battleTheme;
    std::shared_ptr<Tovik::MusicSO> _victorySting;
    std::shared_ptr<Tovik::MusicSO> _defeatSting;

    engine::Ref<engine::AudioSource> _source;
    std::shared_ptr<Tovik::MusicSO> _current;  // the track on the source, or the one fading out
    std::shared_ptr<Tovik::MusicSO> _next;     // what starts once the fade-out is over
    bool _fadingOut = false;
    engine::TweenHandle _fade;

    BOOST_DESCRIBE_CLASS(MusicDirector, (engine::Component), (), (), (_mapTheme, _battleTheme, _victorySting, _defeatSting))
};
