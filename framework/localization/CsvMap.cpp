/*
 * Keeps the rows in a vector for their order and indexes them by position, which stays valid
 * because rows are appended or overwritten but not removed.
 */
#include "framework/localization/CsvMap.h"

namespace Tovik {

void CsvMap::set(std::string key, std::string value) {
    if (auto it = _index.find(key); it != _index.end()) {
        _rows[it->second].second = std::move(value);
        return;
    }
    // Must precede the append: size() is still the new row's position, and key has not been moved
    // from yet.
    _index.emplace(key, _rows.size());
    _rows.emplace_back(std::move(key), std::move(value));
}

const std::string* CsvMap::find(std::string_view key) const {
    auto it = _index.find(std::string(key));
    return it == _index.end() ? nullptr : &_rows[it->second].second;
}

}  // namespace Tovik
