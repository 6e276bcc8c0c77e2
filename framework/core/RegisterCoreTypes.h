#pragma once
// Joins the framework core's components (the dispatcher, the object pool) to the content registry, so
// scenes can hold them. Safe to call twice.
namespace Tovik {
void registerCoreTypes();
}  // namespace Tovik
