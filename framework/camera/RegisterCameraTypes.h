#pragma once
namespace Tovik {
// Joins the camera helpers to the content registry. The follow camera and its manager are templates over
// a game's kinds: a game registers its own closed types.
void registerCameraTypes();
}  // namespace Tovik
