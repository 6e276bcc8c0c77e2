#pragma once
// Base of a scene-scoped factory that makes objects from templates chosen by a key, usually an
// enumeration value. The rows (`prefabs`) are settings; at creation they become a map, a later row
// with the same key winning. Creation replaces the singleton base's step, so the factory is found by
// instance()'s search rather than registered.
//
//   struct ShapeRow : FactoryOutcome<Shape> { BOOST_DESCRIBE_CLASS(ShapeRow, (FactoryOutcome<Shape>), (), (), ()) };
//   class ShapeFactory : public BaseFactory<ShapeFactory, Shape, ShapeRow> { BL_COMPONENT(ShapeFactory) ... };
#include "game/helpers/FactoryOutcome.h"

#include "framework/core/BaseSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

template <class TFactoryClass, class TType, class TPrefab>
class BaseFactory : public Tovik::BaseSingleton<TFactoryClass> {
    static_assert(std::is_base_of_v<FactoryOutcome<TType>, TPrefab>, "a factory's rows derive from FactoryOutcome<TType>");

public:
    std::vector<TPrefab> prefabs;

    // The template for a key; throws for a key without a row.
    engine::GameObject& getFromDictionary(const TType& type) const {
        auto it = _dictionary.find(type);
        engine::GameObject* found = it == _dictionary.end() ? nullptr : it->second.get();
        if (!found)
            throw std::out_of_range("[BaseFactory::getFromDictionary] Factory does not have prefab coupled with enum: " + keyText(type));
        return *found;
    }

    virtual engine::GameObject* getEntity(TType type) = 0;
    virtual void releaseEntity(engine::GameObject& entity) = 0;
    virtual int getCategory() = 0;

    // An enumeration key by its name when described (BOOST_DESCRIBE_ENUM), else by its number.
    static std::string keyText(const TType& type) {
        if constexpr (std::is_enum_v<TType>) {
            if constexpr (boost::describe::has_describe_enumerators<TType>::value)
                if (const char* named = boost::describe::enum_to_string(type, nullptr)) return named;
            return std::to_string(static_cast<std::underlying_type_t<TType>>(type));
        } else if constexpr (std::is_arithmetic_v<TType>) {
            return std::to_string(type);
        } else {
            return std::string(type);
        }
    }

    bool wantsFrameCallbacks() const override { return false; }

protected:
    void awake() override {
        _dictionary.clear();
        for (const TPrefab& row : prefabs) _dictionary[row.type] = row.prefab;
    }

private:
    std::map<TType, engine::Ref<engine::GameObject>> _dictionary;

    BOOST_DESCRIBE_CLASS(BaseFactory, (Tovik::BaseSingleton<TFactoryClass>), (prefabs), (), ())
};
