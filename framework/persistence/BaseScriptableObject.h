#pragma once
// Base of the data assets the save store can keep. Holders share one object; the store overwrites its
// fields in place when it loads. A field can also be reached by its name at run time:
//   int v = record["version"].as<int>();
//   record["landId"] = 3;
// The record's type must be registered (registerAsset<T>()); only its public fields are reachable.
#include "engine/content/FieldIndexer.h"
#include "engine/core/Asset.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <utility>

namespace Tovik {

class BaseScriptableObject : public engine::Asset {
public:
    // One public field of a record, read and written with the field's exact type.
    class Field {
    public:
        Field(BaseScriptableObject& record, std::string_view name) : _record(&record), _name(name) {}
        template <class V> V as() const { return _record->publicFields(_name).template get<V>(_name); }
        nlohmann::ordered_json json() const;
        template <class V> Field& operator=(V value) {
            _record->publicFields(_name).template set<V>(_name, std::move(value));
            return *this;
        }

    private:
        BaseScriptableObject* _record;
        std::string _name;
    };

    virtual void load() {}
    virtual void save() {}
    // Restores the first-run values; the store's reset calls it on every record.
    virtual void reset() {}

    Field operator[](std::string_view fieldName) { return Field(*this, fieldName); }

    // The dynamic type's namespace-qualified name with dots ("DataSO", "Tovik.GameStateSO"): names the save file.
    std::string fullTypeName() const;

private:
    // Throws "[BaseScriptableObject::operator[]] ..." when the name is not a public field of the record.
    engine::content::FieldIndexer publicFields(std::string_view fieldName);
};

}  // namespace Tovik
