#pragma once
// The gallery's own components and every scene's demo components, for content files to name.
void registerGalleryTypes();
