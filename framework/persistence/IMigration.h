#pragma once
#include <string>

namespace Tovik {

// One step that reshapes a save file's JSON text written by an older build.
class IMigration {
public:
    virtual ~IMigration() = default;
    // fileName: the record type's full name ("DataSO"); returns the new text.
    virtual std::string migration(const std::string& json, const std::string& fileName) = 0;
};

}  // namespace Tovik
