/*
 * Finds a template by name and returns its partner at the same index. The first match decides,
 * even when its partner is missing or gone.
 */
#include "game/helpers/PrefabSwapDataSO.h"

#include <string>

engine::GameObject* PrefabSwapDataSO::getSwapPrefab(const engine::GameObject& orig) const {
    const std::string name = orig.name();
    // A name without a space is kept whole, because find then gives npos. The stem itself never
    // holds a space, so a template must have none in its name to match.
    const std::string stem = name.substr(0, name.find(' '));
    for (std::size_t i = 0; i < _thingsToSwap.size(); ++i) {
        const engine::GameObject* candidate = _thingsToSwap[i].get();
        if (!candidate || candidate->name() != stem) continue;
        return i < _swapTo.size() ? _swapTo[i].get() : nullptr;
    }
    return nullptr;
}
