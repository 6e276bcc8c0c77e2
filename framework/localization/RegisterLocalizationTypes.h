#pragma once
// Names the localisation types for content files: the TextLocalization component and the LocalizationData asset.
namespace Tovik {
void registerLocalizationTypes();
}
