#pragma once
// Joins the scene helpers that content can name to the content registry.
void registerHelpersTypes();
