/*
 * Turns a step's class name into the number that orders it, and gives the steps the defaults they
 * share. compareTo parses both names through numberOf on each call, so a malformed name raises
 * there. The base migration() raises too, so a step lacking its override cannot pass its input on
 * as if migrated.
 */
#include "framework/persistence/BaseMigration.h"

#include "engine/core/GameObject.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

namespace Tovik {

std::string BaseMigration::toString() const { return gameObject().name(); }

long long BaseMigration::numberOf(const std::string& className, const char* method) {
    std::string digits;
    for (char c : className)
        if (c != 'V') digits.push_back(c);
    long long n = 0;
    // from_chars stops quietly at the first character it cannot use, so "V10a" would read as 10;
    // requiring end to reach the last character refuses it. A number too large for long long is
    // refused through ec.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument(std::string("[BaseMigration::") + method + "] The migration class name '" + className +
                                    "' is not 'V' followed by decimal digits; name the class after its version, like V101.");
    return n;
}

int BaseMigration::compareTo(const BaseMigration& other) const {
    long long mine = numberOf(className(), "compareTo");
    long long theirs = numberOf(other.className(), "compareTo");
    return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

std::string BaseMigration::migration(const std::string& /*json*/, const std::string& /*fileName*/) {
    throw std::logic_error("[BaseMigration::migration] The migration is not implemented: " + className() +
                           " must override migration(json, fileName).");
}

double BaseMigration::toDouble(const nlohmann::ordered_json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        double d = 0.0;
        // The whole text must be the number: "1.5" gives 1.5, while "1.5x" and " 1.5" fall through
        // to the exception.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return d;
    }
    throw std::invalid_argument("[BaseMigration::toDouble] " + value.dump() + " is not a number.");
}

}  // namespace Tovik
