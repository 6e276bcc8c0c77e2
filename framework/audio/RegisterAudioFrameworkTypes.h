#pragma once
// Joins the framework's audio (the manager and the sound assets) to the content registry.
namespace Tovik {

void registerAudioFrameworkTypes();

}  // namespace Tovik
