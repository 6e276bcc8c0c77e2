#pragma once
// One parsed localisation file: first values to second values, in the order the rows first gave each
// first value (a later row with the same first value replaces the text where it stands).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tovik {

class CsvMap {
public:
    void set(std::string key, std::string value);
    // Null when the key has no row.
    const std::string* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return _rows.size(); }
    bool empty() const { return _rows.empty(); }
    const std::vector<std::pair<std::string, std::string>>& rows() const { return _rows; }

private:
    std::vector<std::pair<std::string, std::string>> _rows;
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace Tovik
