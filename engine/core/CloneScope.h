#pragma once
// Active while a template tree is copied: collects the Refs copied into the new tree and the map from
// each original object to its copy, then points every collected Ref that names an original at its copy.
#include "engine/core/Object.h"

#include <map>
#include <vector>

namespace engine {

class RefBase;

class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    static CloneScope* current();

    void mapObject(const Object& original, Object& copy) { _copies[original.instanceId()] = &copy; }
    void noteRef(RefBase* ref) { _refs.push_back(ref); }
    void forgetRef(RefBase* ref);
    // Rewires every noted Ref; references to things outside the tree stay as they are.
    void remap();

private:
    CloneScope* _previous;
    std::map<ObjectId, Object*> _copies;
    std::vector<RefBase*> _refs;
};

}  // namespace engine
