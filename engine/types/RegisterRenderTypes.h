#pragma once
// Makes the render components (Camera, MeshFilter, MeshRenderer, SkinnedMeshRenderer, LineRenderer,
// ParticleSystem, Light, Animator) and assets (Material, Texture, Sprite, Mesh, AnimatorController)
// known to content files by their class names. Image files (.png, .jpg) load as textures, and
// ".controller" files as animator controllers in AnimatorController::fromJson's form, which is
// checked as it is read. Calling it again does nothing new.
namespace engine {

void registerRenderTypes();

}  // namespace engine
