#pragma once
// A country as a player reads it: its name's lookup key in the language tables (the English name).
#include "game/data/CountryType.h"

#include <string>
#include <string_view>

namespace country_names {

std::string_view key(CountryType country);
// The name in the game's language.
std::string localized(CountryType country);
// The translated `key` with "{0}" replaced by `value` (a translation without it shows as it stands).
std::string format(std::string_view key, std::string_view value);

}  // namespace country_names
