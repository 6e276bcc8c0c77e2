#pragma once
// Makes every engine component and asset type known to content files: physics, render, UI and audio, each
// through its own area's registration function. Apps and tests call it once before loading content;
// calling it again does nothing new.
namespace engine {

void registerEngineTypes();

}  // namespace engine
