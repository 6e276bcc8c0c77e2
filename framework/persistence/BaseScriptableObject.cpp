/*
 * Gives records their run-time type name and their field access by name. A Field holds only a
 * record pointer and a name, so the record must outlive it, and publicFields checks the name again
 * at each access.
 */
#include "framework/persistence/BaseScriptableObject.h"

#include "framework/core/TypeName.h"

#include "engine/content/ContentError.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Tovik {

nlohmann::ordered_json BaseScriptableObject::Field::json() const { return _record->publicFields(_name).get(_name); }

std::string BaseScriptableObject::fullTypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. When demangling
    // fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = detail::withoutAnonymousNamespaces(status == 0 && demangled ? demangled.get() : mangled);
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) name.replace(at, 2, ".");
    return name;
}

engine::content::FieldIndexer BaseScriptableObject::publicFields(std::string_view fieldName) {
    engine::content::FieldIndexer fields(*this);
    const engine::content::FieldInfo* field = fields.description().find(fieldName);
    // An unknown name and a non-public field raise the same error.
    if (!field || !field->isPublic)
        throw engine::content::ContentError("[BaseScriptableObject::operator[]] " + fields.description().name() +
                                            " has no public field '" + std::string(fieldName) + "'.");
    return fields;
}

}  // namespace Tovik
