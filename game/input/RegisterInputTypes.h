#pragma once
// The touch-input components, for content files to name.
void registerInputTypes();
