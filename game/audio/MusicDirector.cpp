/*
 * Plays music on a single source that awake adds, one track after another. play puts the wanted
 * track in _next, and startNext moves it to _current, either at once on a silent source or when
 * the fade-out completes. While _fadingOut is set, further requests only replace _next.
 */
#include "game/audio/MusicDirector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"

void MusicDirector::request(Track track) {
    if (MusicDirector* director = engine::findObjectOfType<MusicDirector>()) director->play(track);
}

void MusicDirector::awake() {
    auto& made = gameObject().addComponent<engine::AudioSource>();
    made.setPlayOnAwake(false);
    _source = &made;
}

const std::shared_ptr<Tovik::MusicSO>& MusicDirector::asset(Track track) const {
    switch (track) {
        case Track::Battle: return _battleTheme;
        case Track::Victory: return _victorySting;
        case Track::Defeat: return _defeatSting;
        default: return _mapTheme;
    }
}

void MusicDirector::play(Track track) {
    engine::AudioSource* source = _source.get();
    const std::shared_ptr<Tovik::MusicSO>& wanted = asset(track);
    // A track that content left unset is ignored, and the present music plays on.
    if (!source || !wanted) return;
    if (_fadingOut) {
        // Battle and then Victory asked for during one fade-out start only Victory.
        _next = wanted;  // the fade-out under way starts the newest choice
        return;
    }
    if (_current == wanted && source->isPlaying()) return;
    _next = wanted;
    if (!_current || !source->isPlaying()) {
        startNext();
        return;
    }
    _fade.kill(false);  // a fade-in still running would pull against the fade-out
    _fadingOut = true;
    // The fade can outlast the director, so its completion checks a Ref first.
    const engine::Ref<MusicDirector> self(this);
    _fade = _current->fadeOut(FADE_SECONDS, *source, [self] {
        if (MusicDirector* director = self.get()) {
            director->_fadingOut = false;
            director->startNext();
        }
    });
}

void MusicDirector::startNext() {
    engine::AudioSource* source = _source.get();
    if (!source || !_next) return;
    _current = std::move(_next);
    _next.reset();
    _current->play(*source);
    _fade = _current->fadeIn(FADE_SECONDS, *source);
}
