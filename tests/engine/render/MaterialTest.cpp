/*
 * Checks materials on their own, then as mesh renderers hand them out. A material answers a read
 * from its own values first and falls back to the defaults of its shader. A renderer keeps a
 * shared list next to private copies: material() makes a copy of the shared entry on first use,
 * and drawnMaterial() gives that copy if there is one, or the shared entry if not. The order of
 * calls therefore matters in these tests, since merely calling material() changes what is drawn
 * afterwards.
 */
#include "engine/content/JsonSerializer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Shader.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Material, PropertiesKeepTheirValuesPerKind) {
    auto m = Material::create("Borderline/Land", "Land");
    auto noise = Texture::create(4, 4);
    m->setColor("_TargetTint", Color(0.2f, 0.4f, 0.6f, 1.0f));
    m->setFloat("_NoseThreshold", 0.75f);
    m->setVector("_Offset", {1, 2, 3, 4});
    m->setTexture("_NoiseTex", noise);
    m->setInt("_Steps", 3);
    EXPECT_EQ(m->getColor("_TargetTint"), Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(m->getFloat("_NoseThreshold"), 0.75f);
    EXPECT_EQ(m->getVector("_Offset"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(m->getTexture("_NoiseTex"), noise);
    EXPECT_EQ(m->getInt("_Steps"), 3);
    // Kinds do not bleed into each other.
    EXPECT_FLOAT_EQ(m->getFloat("_TargetTint"), 0.0f);
    EXPECT_EQ(m->getColor("_NoseThreshold"), Color::clear());
    // Without a property name, setColor writes "_Color", which color() reads back.
    m->setColor(Color::red());
    EXPECT_EQ(m->getColor("_Color"), Color::red());
    EXPECT_EQ(m->color(), Color::red());
}

TEST(Material, UnsetPropertiesReadTheShadersDefaults) {
    struct Case {
        const char* shader;
        const char* property;
        float expected;
    };
    // Nothing is set on these materials, so each value comes from the shader. The 1.0 of the
    // cooldown ring shows that a float default need not be 0, and an unknown shader reads as 0
    // instead of failing.
    const Case floats[] = {
        {"Borderline/Land", "_NoseThreshold", 0.0f},
        {"Borderline/Floor", "_NoseAlphaThreshold", 0.0f},
        {"Borderline/CooldownRing", "_NoseThreshold", 1.0f},
        {"Standard", "_Glossiness", 0.5f},
        {"No/Such/Shader", "_Anything", 0.0f},
    };
    for (const Case& c : floats) {
        SCOPED_TRACE(std::string(c.shader) + " " + c.property);
        EXPECT_FLOAT_EQ(Material(c.shader).getFloat(c.property), c.expected);
    }
    EXPECT_EQ(Material("Borderline/Land").getColor("_TargetTint"), Color::white());
    // A declared tint defaults to white, while a colour that no shader declares reads as clear.
    EXPECT_EQ(Material("No/Such/Shader").color(), Color::clear());
}

TEST(Material, HasPropertyKnowsTheShaderAndWhatWasSet) {
    Material land("Borderline/Land");
    EXPECT_TRUE(land.hasProperty("_TargetTint"));
    EXPECT_TRUE(land.hasProperty("_NoseThreshold"));
    EXPECT_FALSE(land.hasProperty("_NoseAlphaThreshold"));
    // Land does not declare this property, yet setting it is allowed and makes it known on this
    // material.
    land.setFloat("_NoseAlphaThreshold", 1.1f);
    EXPECT_TRUE(land.hasProperty("_NoseAlphaThreshold"));

    // The material looks its shader up by name, so the 2.5 declared here is what an unset
    // _GlowPower reads, and the declaration also decides the render queue.
    Shader::declare({"Test/Glow", {{"_GlowPower", ShaderPropertyType::Float, Color::white(), 2.5f, {}}}, true});
    Material glow("Test/Glow");
    EXPECT_TRUE(glow.hasProperty("_GlowPower"));
    EXPECT_FLOAT_EQ(glow.getFloat("_GlowPower"), 2.5f);
    EXPECT_EQ(glow.renderQueue(), 3000);
    EXPECT_EQ(land.renderQueue(), 2000);
}

TEST(Material, CopyIsIndependentAndNamedAsAnInstance) {
    auto original = Material::create("Borderline/Flag", "Flag_TR");
    original->setFloat("_WaveSpeed", 3.0f);
    auto copy = original->copy();
    EXPECT_EQ(copy->name(), "Flag_TR (Instance)");
    EXPECT_EQ(copy->shaderName(), "Borderline/Flag");
    EXPECT_FLOAT_EQ(copy->getFloat("_WaveSpeed"), 3.0f);
    // Written after copying: if the two shared their storage, the original would now read 9
    // instead of 3.
    copy->setFloat("_WaveSpeed", 9.0f);
    EXPECT_FLOAT_EQ(original->getFloat("_WaveSpeed"), 3.0f);
}

class RendererMaterialTest : public testing_support::WorldTest {
protected:
    // Puts a quad and a renderer on a new object. The material may be null, which leaves the
    // renderer with nothing shared to draw.
    MeshRenderer& makeRenderer(const char* name, std::shared_ptr<Material> material) {
        GameObject& go = GameObject::create(name);
        go.addComponent<MeshFilter>(MeshShapes::quad());
        return go.addComponent<MeshRenderer>(std::move(material));
    }
};

TEST_F(RendererMaterialTest, MaterialIsTheRenderersOwnCopyMadeOnFirstUse) {
    auto asset = Material::create("Borderline/Land", "Land_TR");
    MeshRenderer& a = makeRenderer("half A", asset);
    MeshRenderer& b = makeRenderer("half B", asset);
    // This has to be read before the first material() call, because from then on the private copy
    // is drawn instead of the asset.
    EXPECT_EQ(a.drawnMaterial(), asset);

    const std::shared_ptr<Material> own = a.material();
    EXPECT_NE(own, asset);
    EXPECT_EQ(a.material(), own);  // the same copy from then on
    EXPECT_EQ(a.sharedMaterial(), asset);
    EXPECT_EQ(a.drawnMaterial(), own);

    own->setFloat("_NoseThreshold", 0.5f);
    EXPECT_FLOAT_EQ(asset->getFloat("_NoseThreshold"), 0.0f);
    EXPECT_FLOAT_EQ(b.drawnMaterial()->getFloat("_NoseThreshold"), 0.0f);
    // Here b makes its own copy, taken from the untouched asset, so it reads 0 and not the 0.5
    // written through a.
    EXPECT_FLOAT_EQ(b.material()->getFloat("_NoseThreshold"), 0.0f);
    EXPECT_NE(b.material(), own);
}

TEST_F(RendererMaterialTest, SettingAMaterialDropsTheCopyAndNeverWritesTheAsset) {
    auto land = Material::create("Borderline/Land", "Land_TR");
    auto other = Material::create("Borderline/Land", "Land_FR");
    MeshRenderer& r = makeRenderer("half", land);
    r.material()->setColor("_TargetTint", Color::blue());

    // Replacing the material also discards the blue copy; otherwise the renderer would go on
    // drawing the old tint.
    r.setMaterial(other);  // as the land's start-up does with its country's material
    EXPECT_EQ(r.sharedMaterial(), other);
    EXPECT_EQ(r.drawnMaterial(), other);
    // The previous copy is gone, so this call makes a new one from the other material and tints
    // that, leaving the asset at its white default.
    r.material()->setColor("_TargetTint", Color::green());
    EXPECT_EQ(other->getColor("_TargetTint"), Color::white());
    EXPECT_EQ(r.drawnMaterial()->getColor("_TargetTint"), Color::green());

    // The shared setter has to drop the green copy too, or the land material would stay hidden
    // behind it.
    r.setSharedMaterial(land);
    EXPECT_EQ(r.drawnMaterial(), land);
    EXPECT_EQ(land->getColor("_TargetTint"), Color::white());
}

TEST_F(RendererMaterialTest, AnOwnCopyNeverOutlivesTheMaterialItWasCopiedFrom) {
    auto land = Material::create("Borderline/Land", "Land_TR");
    MeshRenderer& r = makeRenderer("half", land);
    r.material()->setFloat("_NoseThreshold", 0.5f);
    // Content and saved texts write the shared list straight into the field.
    content::JsonSerializer::applyJsonText(r, R"({"_sharedMaterials": [null, null]})");
    EXPECT_EQ(r.materialCount(), 2u);
    // Slot 0 is now null while the earlier copy came from the land material. Since the field was
    // written without a setter, the renderer has to notice the mismatch itself and stop drawing
    // that copy.
    EXPECT_EQ(r.drawnMaterial(), nullptr);
    EXPECT_FLOAT_EQ(r.material()->getFloat("_NoseThreshold"), 0.0f);  // a fresh copy, not the land's
    EXPECT_EQ(r.material()->shaderName(), "Standard");
}

TEST_F(RendererMaterialTest, RendererWithoutMaterialMakesADefaultCopy) {
    MeshRenderer& r = makeRenderer("bare", nullptr);
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    EXPECT_EQ(r.drawnMaterial(), nullptr);
    ASSERT_NE(r.material(), nullptr);
    EXPECT_EQ(r.material()->shaderName(), "Standard");
    // The default copy stays private: asking for it must not fill the empty shared slot.
    EXPECT_EQ(r.sharedMaterial(), nullptr);
}

TEST_F(RendererMaterialTest, InstantiatedCopiesShowTheSameButWriteTheirOwn) {
    auto ring = Material::create("Borderline/CooldownRing", "Ring");
    GameObject& original = GameObject::createTemplate("group");
    original.addComponent<MeshFilter>(MeshShapes::ring(0.8f, 1.0f));
    MeshRenderer& templateRenderer = original.addComponent<MeshRenderer>(ring);
    templateRenderer.material()->setColor(Color::yellow());  // the template shows its own tinted copy

    MeshRenderer& first = *instantiate(original).getComponent<MeshRenderer>();
    MeshRenderer& second = *instantiate(original).getComponent<MeshRenderer>();
    // Read before any material() call on the instance, so the yellow must have come across from
    // the copy held by the template, not from the ring asset.
    EXPECT_EQ(first.drawnMaterial()->color(), Color::yellow());
    first.material()->setFloat("_NoseThreshold", 0.25f);
    // The 0.25 went into the copy of the first instance alone; the second, the template and the
    // asset still read the shader default of 1.
    EXPECT_FLOAT_EQ(second.drawnMaterial()->getFloat("_NoseThreshold"), 1.0f);
    EXPECT_FLOAT_EQ(templateRenderer.material()->getFloat("_NoseThreshold"), 1.0f);
    EXPECT_FLOAT_EQ(ring->getFloat("_NoseThreshold"), 1.0f);
    EXPECT_NE(first.material(), second.material());
}

TEST_F(RendererMaterialTest, SlotsKeepTheirOwnCopies) {
    auto a = Material::create("Standard", "A");
    auto b = Material::create("Standard", "B");
    MeshRenderer& r = makeRenderer("two slots", nullptr);
    r.setSharedMaterials({a, b});
    const auto own = r.materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->name(), "A (Instance)");
    EXPECT_EQ(own[1]->name(), "B (Instance)");
    // Slot numbers match between the shared list and the copies, and a call without a slot means
    // slot 0.
    EXPECT_EQ(r.drawnMaterial(1), own[1]);
    EXPECT_EQ(r.material(), own[0]);
    EXPECT_EQ(r.sharedMaterials(), (std::vector<std::shared_ptr<Material>>{a, b}));
    // Slot 2 is past the end of a two-entry list and gives null instead of throwing.
    EXPECT_EQ(r.drawnMaterial(2), nullptr);
}

}  // namespace
