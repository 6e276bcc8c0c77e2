#pragma once
// Joins the framework's audio (the manager, the sound and music assets) to the content registry.
namespace Tovik {

void registerAudioFrameworkTypes();

}  // namespace Tovik
