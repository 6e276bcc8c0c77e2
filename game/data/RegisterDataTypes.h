#pragma once

// Joins the game's data assets and its store to the content registry. Safe to call more than once.
void registerDataTypes();
