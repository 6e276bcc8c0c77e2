/*
 * Checks that a scriptable object's fields can be read and written by name, and that its type can
 * name itself with its namespace. The fixture registers IndexedRecordSO before each test and holds
 * one fresh record, so a value written in one test cannot reach the next. Access goes through the
 * record's index operator, which yields a handle that is then read with as<T>(), assigned to, or
 * turned into JSON.
 */
#include "framework/persistence/BaseScriptableObject.h"

#include "engine/content/ContentError.h"
#include "engine/content/Register.h"

#include <boost/describe/class.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace persist_test::inner {
class NestedRecordSO : public Tovik::BaseScriptableObject {
    BL_ASSET(NestedRecordSO)
};
}  // namespace persist_test::inner

namespace {

class IndexedRecordSO : public Tovik::BaseScriptableObject {
    BL_ASSET(IndexedRecordSO)
public:
    int version = 0;
    std::int64_t stamp = 0;
    bool flag = false;

private:
    int _secret = 7;
    // The secret field is described too, in the private list, so the refusal tested below comes
    // from its access level and not from a missing description.
    BOOST_DESCRIBE_CLASS(IndexedRecordSO, (Tovik::BaseScriptableObject), (version, stamp, flag), (), (_secret))
};

class BaseScriptableObjectTest : public ::testing::Test {
protected:
    void SetUp() override { engine::content::registerAsset<IndexedRecordSO>(); }
    IndexedRecordSO record;
};

TEST_F(BaseScriptableObjectTest, IndexerReadsAndWritesPublicFieldsByName) {
    record.version = 101;
    EXPECT_EQ(record["version"].as<int>(), 101);

    record["stamp"] = std::int64_t{1700000000000};
    record["flag"] = true;
    EXPECT_EQ(record.stamp, 1700000000000);
    EXPECT_TRUE(record.flag);
    EXPECT_EQ(record["stamp"].json(), nlohmann::ordered_json(1700000000000));
}

TEST_F(BaseScriptableObjectTest, IndexerRefusesUnknownPrivateAndMistypedFields) {
    auto message = [&](auto&& access) -> std::string {
        try {
            access();
        } catch (const engine::content::ContentError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { (void)record["level"].as<int>(); }),
              "[BaseScriptableObject::operator[]] IndexedRecordSO has no public field 'level'.");
    EXPECT_EQ(message([&] { (void)record["_secret"].as<int>(); }),
              "[BaseScriptableObject::operator[]] IndexedRecordSO has no public field '_secret'.");
    // The type asked for must be the field's own: an int field is not widened to 64 bits, even
    // though no value would be lost.
    EXPECT_NE(message([&] { (void)record["version"].as<std::int64_t>(); }).find("[FieldIndexer::get] IndexedRecordSO field 'version' is int"),
              std::string::npos);
    // A refused write must also leave the field as it was, so flag is checked afterwards as well
    // as the error.
    EXPECT_NE(message([&] { record["flag"] = 1; }), "no error");
    EXPECT_FALSE(record.flag);
}

TEST_F(BaseScriptableObjectTest, FullTypeNameIsNamespaceQualifiedWithDots) {
    persist_test::inner::NestedRecordSO nested;
    const Tovik::BaseScriptableObject& asBase = nested;
    EXPECT_EQ(asBase.fullTypeName(), "persist_test.inner.NestedRecordSO");
    // An anonymous namespace is no namespace: the record reads like one declared at global scope.
    EXPECT_EQ(record.fullTypeName(), "IndexedRecordSO");
}

}  // namespace
