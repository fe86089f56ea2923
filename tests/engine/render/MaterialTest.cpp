/*
 * Checks the named side of Material. Colour and emission are plain fields that can also be reached
 * by name, other floats and colours are kept in separate named stores, and shader and blend kinds
 * are parsed from text.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"

namespace engine {
namespace {

// Setting "colour" by name writes the field, and getting "emission" reads it, so there is one
// value to keep and Colours() lists neither.
TEST(MaterialTest, ColourAndEmissionAreTheSameWhetherSetByNameOrField) {
    Material m;
    m.SetColour("colour", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.colour, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    m.emission = {1, 0, 0, 1};
    EXPECT_EQ(m.GetColour("emission"), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(m.HasColour("colour"));
    EXPECT_TRUE(m.Colours().empty()) << "the named copies must not shadow the fields";
}

// Setting a name twice leaves one entry with the later value. A getter returns the caller's
// fallback for a missing name without storing it, so HasFloat() is still false after the first
// read.
TEST(MaterialTest, NamedInputsKeepTheLastValueAndFallBackWhenMissing) {
    Material m;
    EXPECT_FLOAT_EQ(m.GetFloat("waveHeight", 0.35f), 0.35f);
    EXPECT_FALSE(m.HasFloat("waveHeight"));
    m.SetFloat("waveHeight", 1.0f);
    m.SetFloat("waveHeight", 2.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("waveHeight", 0.35f), 2.0f);
    EXPECT_EQ(m.Floats().size(), 1u);
    EXPECT_EQ(m.GetColour("topColour", glm::vec4(0.5f)), glm::vec4(0.5f));
    m.SetColour("topColour", {0, 0, 1, 1});
    EXPECT_EQ(m.GetColour("topColour", glm::vec4(0.5f)), glm::vec4(0, 0, 1, 1));
    EXPECT_FALSE(m.HasFloat("topColour")) << "floats and colours are separate";
}

// Names must match exactly, case included: "Lit" and the empty string give an empty optional, not
// a default kind.
TEST(MaterialTest, ParsesShaderAndBlendNames) {
    EXPECT_EQ(Material::ParseShader("lit"), ShaderKind::LIT);
    EXPECT_EQ(Material::ParseShader("unlit"), ShaderKind::UNLIT);
    EXPECT_EQ(Material::ParseShader("sky"), ShaderKind::SKY);
    EXPECT_EQ(Material::ParseShader("sea"), ShaderKind::SEA);
    EXPECT_FALSE(Material::ParseShader("Lit").has_value());
    EXPECT_EQ(Material::ParseBlend("additive"), BlendMode::ADDITIVE);
    EXPECT_EQ(Material::ParseBlend("alpha"), BlendMode::ALPHA);
    EXPECT_EQ(Material::ParseBlend("opaque"), BlendMode::OPAQUE);
    EXPECT_FALSE(Material::ParseBlend("").has_value());
}

}  // namespace
}  // namespace engine
