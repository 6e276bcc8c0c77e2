#pragma once
// Joins the map's components to the content registry.
void registerMapTypes();
