#pragma once
// Joins the UI framework's components to the content registry.
namespace Tovik {

void registerUiFrameworkTypes();

}  // namespace Tovik
