#pragma once
// The first land's hints, for content files to name.
void registerTutorialTypes();
