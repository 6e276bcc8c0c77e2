// The enum-keyed factory: rows become a map at creation, a later row wins, a missing key is an error.
#include "game/helpers/BaseFactory.h"

#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <boost/describe/enum.hpp>

#include <vector>

namespace {

using engine::GameObject;

// Exercises BaseFactory through a small concrete factory keyed by Shape. Rows that pair a prefab
// with a key are placed in the component while its object is inactive, and switching the object on
// builds the map that getFromDictionary reads. getEntity then makes a new object from the template
// found there.
enum class Shape { Cube, Ball, Cone };
// Gives the enumerators names that can be read at run time, which is how the error text can end in
// "Cone". A value without a name is shown as its number.
BOOST_DESCRIBE_ENUM(Shape, Cube, Ball, Cone)

struct ShapeRow : FactoryOutcome<Shape> {
    BOOST_DESCRIBE_CLASS(ShapeRow, (FactoryOutcome<Shape>), (), (), ())
};

class ShapeFactory : public BaseFactory<ShapeFactory, Shape, ShapeRow> {
    BL_COMPONENT(ShapeFactory)

public:
    // A key without a row throws in the lookup, before anything is instantiated.
    GameObject* getEntity(Shape type) override { return &engine::instantiate(getFromDictionary(type)); }
    void releaseEntity(GameObject& entity) override { engine::destroy(entity); }
    int getCategory() override { return 7; }
};

class BaseFactoryTest : public testing_support::WorldTest {
protected:
    static ShapeRow row(GameObject& prefab, Shape type) {
        ShapeRow r;
        r.prefab = &prefab;
        r.type = type;
        return r;
    }
    ShapeFactory& factory(std::vector<ShapeRow> rows) {
        GameObject& go = GameObject::create("Factory");
        // The object stays inactive until the rows are in. On an active object the component would
        // be created at once and build its map from an empty list.
        go.setActive(false);
        auto& f = go.addComponent<ShapeFactory>();
        f.prefabs = std::move(rows);
        go.setActive(true);
        return f;
    }
    GameObject& cube = GameObject::createTemplate("Cube");
    GameObject& ball = GameObject::createTemplate("Ball");
    GameObject& bigCube = GameObject::createTemplate("BigCube");
};

TEST_F(BaseFactoryTest, MapsKeysToTemplatesALaterRowWinning) {
    // Cube appears twice, so the map holds two keys for three rows, and bigCube replaces cube.
    ShapeFactory& f = factory({row(cube, Shape::Cube), row(ball, Shape::Ball), row(bigCube, Shape::Cube)});
    EXPECT_EQ(&f.getFromDictionary(Shape::Ball), &ball);
    EXPECT_EQ(&f.getFromDictionary(Shape::Cube), &bigCube);
    GameObject* made = f.getEntity(Shape::Ball);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Ball");
    EXPECT_FALSE(made->isTemplate());
    EXPECT_EQ(f.getCategory(), 7);
}

TEST_F(BaseFactoryTest, AKeyWithoutARowIsAnErrorNamingTheKey) {
    ShapeFactory& f = factory({row(cube, Shape::Cube)});
    try {
        f.getFromDictionary(Shape::Cone);
        FAIL() << "a key without a row must raise";
    } catch (const std::out_of_range& e) {
        // The exception is caught by hand because its text is checked, not just its type.
        EXPECT_STREQ(e.what(), "[BaseFactory::getFromDictionary] Factory does not have prefab coupled with enum: Cone");
    }
    EXPECT_EQ(ShapeFactory::keyText(static_cast<Shape>(9)), "9") << "a value outside the enumeration by its number";
}

TEST_F(BaseFactoryTest, CreationBuildsTheMapInsteadOfTakingTheSingletonSlot) {
    ShapeFactory& first = factory({row(cube, Shape::Cube)});
    // The same key leads to a different template here, which shows that each factory keeps its own
    // map.
    ShapeFactory& second = factory({row(ball, Shape::Cube)});
    frames(1);
    EXPECT_FALSE(second.isDestroyed()) << "no duplicate check runs";
    EXPECT_EQ(&second.getFromDictionary(Shape::Cube), &ball);
    EXPECT_EQ(ShapeFactory::instance(), &first) << "found by the lookup's search";
}

}  // namespace
