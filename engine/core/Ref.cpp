/*
 * Copies, moves and destroys the untyped base of references, and keeps the scope that redirects
 * them after a tree has been copied. While a scope is current on this thread, a copied or moved
 * reference reports its address to it and withdraws it when destroyed, and remap() then walks
 * those still listed.
 */
#include "engine/core/Ref.h"

#include "engine/core/CloneScope.h"

#include <algorithm>

namespace engine {

RefBase::RefBase(const RefBase& other) : _object(other._object), _id(other._id) { noteInCloneScope(); }

// The source keeps its target, so a moved-from reference still reads like a copied one.
RefBase::RefBase(RefBase&& other) noexcept : _object(other._object), _id(other._id) { noteInCloneScope(); }

RefBase& RefBase::operator=(const RefBase& other) {
    _object = other._object;
    _id = other._id;
    return *this;
}

RefBase& RefBase::operator=(RefBase&& other) noexcept {
    _object = other._object;
    _id = other._id;
    return *this;
}

RefBase::~RefBase() {
    if (CloneScope* scope = CloneScope::current()) scope->forgetRef(this);
}

void RefBase::noteInCloneScope() {
    if (CloneScope* scope = CloneScope::current()) scope->noteRef(this);
}

namespace {
thread_local CloneScope* g_scope = nullptr;
}

CloneScope::CloneScope() : _previous(g_scope) { g_scope = this; }
CloneScope::~CloneScope() { g_scope = _previous; }
CloneScope* CloneScope::current() { return g_scope; }

void CloneScope::forgetRef(RefBase* ref) {
    // Temporaries die soon after they are made, so search from the back.
    auto it = std::find(_refs.rbegin(), _refs.rend(), ref);
    // A reverse iterator's base() lies one element behind it, so step once before converting for
    // erase().
    if (it != _refs.rend()) _refs.erase(std::next(it).base());
}

void CloneScope::remap() {
    for (RefBase* ref : _refs) {
        auto it = _copies.find(ref->id());
        // A reference whose id has no copy keeps its target.
        if (it != _copies.end()) ref->retarget(it->second);
    }
    _refs.clear();
}

}  // namespace engine
