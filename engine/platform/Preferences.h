#pragma once
// Integer preferences kept in the data directory ("preferences.json"), written atomically on save.
#include <map>
#include <string>

namespace engine {

class Preferences {
public:
    static int getInt(const std::string& key, int defaultValue = 0);
    static void setInt(const std::string& key, int value);  // saved at once
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Forgets the in-memory copy; the next access reads the file again. A change of data directory is
    // noticed without it: each directory has its own store.
    static void reload();
    static std::string fileName() { return "preferences.json"; }

private:
    static std::map<std::string, int>& values();
    static void save();
};

}  // namespace engine
