#pragma once
// Joins the scene, transition and device components and assets to the content registry.
namespace Tovik {

void registerScenesTypes();

}  // namespace Tovik
