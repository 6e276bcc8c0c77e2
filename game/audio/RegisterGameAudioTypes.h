#pragma once
// Joins the game's sound-effect player to the content registry.
void registerGameAudioTypes();
