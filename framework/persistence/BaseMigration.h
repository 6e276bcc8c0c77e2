#pragma once
// Base of the migration steps kept on the version template. A concrete step is a component whose
// declared name is "V" and the version number, and which overrides migration():
//   class V101 : public Tovik::BaseMigration {
//       BL_COMPONENT(V101)
//   public:
//       std::string migration(const std::string& json, const std::string& fileName) override;
//   };
// Steps run in ascending number order; the manager picks those newer than the saved major version.
#include "framework/persistence/IMigration.h"

#include "engine/core/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Tovik {

class BaseMigration : public engine::Component, public IMigration {
public:
    // The name of its scene object.
    virtual std::string toString() const;
    // By the numbers left when every "V" is removed from each class name: 1, -1 or 0.
    virtual int compareTo(const BaseMigration& other) const;
    // The base has nothing to do: raises "[BaseMigration::migration] ... not implemented".
    std::string migration(const std::string& json, const std::string& fileName) override;

    // The class name the step declares ("V101").
    std::string className() const { return std::string(typeName()); }
    // A JSON number (or a number written as text) as a double; raises for anything else.
    static double toDouble(const nlohmann::ordered_json& value);

    bool wantsFrameCallbacks() const override { return false; }

private:
    static long long numberOf(const std::string& className, const char* method);
};

}  // namespace Tovik
