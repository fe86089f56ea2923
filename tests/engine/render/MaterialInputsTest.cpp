/*
 * Checks that the struct returned by Material::Inputs() agrees with the floats and colours set by
 * name. The tests read the inputs, change a value and read again, because a result kept from the
 * earlier read is what could go stale. Copying, assignment and names that were never set are
 * covered as well.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"

namespace engine {
namespace {

// The shader inputs are kept between reads: every way of changing a named input must show in the
// next read, and a copy must carry its own.
TEST(MaterialInputsTest, FollowEveryChangeAfterBeingRead) {
    Material sea;
    EXPECT_FLOAT_EQ(sea.Inputs().waveHeight, 0.35f) << "the default";
    EXPECT_FLOAT_EQ(sea.Inputs().wrap, 0.3f);
    EXPECT_EQ(sea.Inputs().crestColour, glm::vec4(0.25f, 0.62f, 0.78f, 1.0f));

    sea.SetFloat("waveHeight", 1.25f);
    EXPECT_FLOAT_EQ(sea.Inputs().waveHeight, 1.25f) << "a new value after a read";
    // The name is already stored now, so this changes an entry where the call before added one;
    // both must reach the next read.
    sea.SetFloat("waveHeight", 0.5f);
    EXPECT_FLOAT_EQ(sea.Inputs().waveHeight, 0.5f) << "an existing value changed";
    sea.SetColour("crestColour", {1, 0, 0, 1});
    EXPECT_EQ(sea.Inputs().crestColour, glm::vec4(1, 0, 0, 1));
    sea.SetFloat("unused", 3.0f);
    EXPECT_FLOAT_EQ(sea.Inputs().waveHeight, 0.5f) << "other names leave it alone";

    // The copy is taken after sea was read, so it may start with results already worked out. The
    // change has to show in the copy and leave sea at 0.5.
    Material copy = sea;
    copy.SetFloat("waveHeight", 2.0f);
    EXPECT_FLOAT_EQ(copy.Inputs().waveHeight, 2.0f);
    EXPECT_FLOAT_EQ(sea.Inputs().waveHeight, 0.5f) << "the original keeps its own";
    // Read once before the assignment, so that it has default inputs of its own which the
    // assignment must replace.
    Material assigned;
    (void)assigned.Inputs();
    assigned = copy;
    EXPECT_FLOAT_EQ(assigned.Inputs().waveHeight, 2.0f) << "an assigned material reads what it was given";
}

TEST(MaterialInputsTest, SkyInputsComeFromTheirNames) {
    Material sky;
    // The wave names below are read on a SKY material too: the shader kind does not limit which
    // inputs are filled.
    sky.shader = ShaderKind::SKY;
    const struct {
        const char* name;
        float value;
        // The member that the name must fill. The values in the table all differ, so a name wired
        // to another one's field is caught.
        float Material::ShaderInputs::*field;
    } floats[] = {{"sunSize", 4.0f, &Material::ShaderInputs::sunSize},
                  {"sunGlow", 0.1f, &Material::ShaderInputs::sunGlow},
                  {"horizonSharpness", 7.0f, &Material::ShaderInputs::horizonSharpness},
                  {"waveLength", 12.0f, &Material::ShaderInputs::waveLength},
                  {"waveSpeed", 2.0f, &Material::ShaderInputs::waveSpeed},
                  {"waveDirection", 90.0f, &Material::ShaderInputs::waveDirection},
                  {"specular", 0.2f, &Material::ShaderInputs::specular}};
    for (const auto& f : floats) {
        (void)sky.Inputs();
        // Follows a fresh read in each round, so inputs kept from before the change would fail the
        // check.
        sky.SetFloat(f.name, f.value);
        EXPECT_FLOAT_EQ(sky.Inputs().*f.field, f.value) << f.name;
    }
    sky.SetColour("topColour", {0, 0, 1, 1});
    sky.SetColour("sunColour", {1, 1, 0, 1});
    EXPECT_EQ(sky.Inputs().topColour, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(sky.Inputs().sunColour, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(sky.Inputs().horizonColour, glm::vec4(0.75f, 0.84f, 0.92f, 1.0f)) << "unset: the default";
}

}  // namespace
}  // namespace engine
