#pragma once
// Joins the HUD's components to the content registry.
void registerHudTypes();
