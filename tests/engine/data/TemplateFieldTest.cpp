// Field tables and their codecs: every field type read from template JSON, set on a new instance,
// refused with the pointer and reason when wrong, dumped, and re-pointed when cloned.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldTable.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateParser.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

enum class Cargo { NONE, HEAL, MONEY };
// The macro cannot see the enum's declaration, so an enumerator needs an entry here to have a name
// in templates. The order of this list is the order in which NameList and the refusal messages
// show the names.
SALVO_ENUM_NAMES(Cargo, NONE, HEAL, MONEY)

class Gauge : public Component {
    SALVO_COMPONENT(Gauge)
public:
    int reading = 0;
    SALVO_FIELDS(Gauge, SALVO_FIELD(reading))
};

// One field of every kind a template can set.
class Kitchen : public Behaviour {
    SALVO_COMPONENT(Kitchen)
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 plain4{0.0f};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color colour;
    // The same C++ type as plain4. What lets it take a hex colour is its entry below, made with
    // SALVO_FIELD_COLOR in place of SALVO_FIELD.
    glm::vec4 uiColour{0.0f};
    Cargo cargo = Cargo::NONE;
    Ref<Object> target;
    Ref<Gauge> gauge;
    Ref<Kitchen> peer;
    AssetRef<std::string> sound;
    std::vector<int> counts;
    // std::vector<bool> packs its elements and gives out proxies where other vectors give
    // references, so it deserves a case of its own among the lists.
    std::vector<bool> flags;
    std::vector<std::string> names;
    std::vector<glm::vec3> points;
    std::vector<Cargo> cargos;
    std::vector<Ref<Object>> muzzles;
    std::vector<Ref<Gauge>> gauges;
    // The order here is visible outside: dumps begin with "flag", and the refusal of an unknown
    // field lists "flag, count, speed," first. Moving an entry changes what those tests expect.
    SALVO_FIELDS(Kitchen, SALVO_FIELD(flag), SALVO_FIELD(count), SALVO_FIELD(speed), SALVO_FIELD(precise),
                 SALVO_FIELD(label), SALVO_FIELD(size), SALVO_FIELD(offset), SALVO_FIELD(plain4), SALVO_FIELD(turn),
                 SALVO_FIELD(colour), SALVO_FIELD_COLOR(uiColour), SALVO_FIELD(cargo), SALVO_FIELD(target),
                 SALVO_FIELD(gauge), SALVO_FIELD(peer), SALVO_FIELD(sound), SALVO_FIELD(counts), SALVO_FIELD(flags),
                 SALVO_FIELD(names), SALVO_FIELD(points), SALVO_FIELD(cargos), SALVO_FIELD(muzzles),
                 SALVO_FIELD(gauges))
};

// Inherits Kitchen's fields and adds one; a Ref<Kitchen> accepts it.
class Galley : public Kitchen {
    SALVO_COMPONENT(Galley)
public:
    int crew = 0;
    // The base's entries come first and crew last, which makes this table exactly one longer than
    // Kitchen's.
    SALVO_DERIVED_FIELDS(Galley, Kitchen, SALVO_FIELD(crew))
};

// Registered by type, as every module's start-up call does it.
class FieldTestProbe : public Behaviour {
    SALVO_COMPONENT(FieldTestProbe)
public:
    // The default matters to the registry test below, which expects the sample to dump as
    // {"power":2.0}.
    float power = 2.0f;
    SALVO_FIELDS(FieldTestProbe, SALVO_FIELD(power))
};

// Turns a snippet of JSON fields into a live component: Document wraps it in a template, Parse
// reads that, and Make instantiates it in the scene. Tests of bad input stop after Parse and look
// at the error.
class TemplateFields : public ::testing::Test {
protected:
    TemplateFields() {
        registry.Register<Gauge>();
        registry.Register<Kitchen>();
        registry.Register<Galley>();
    }

    // Root (Kitchen) with children Pan (Gauge) and Bare; `fields` goes into the Kitchen.
    static std::string Document(const std::string& fields, const std::string& rootType = "Kitchen") {
        // The snippet is pasted between the braces of "fields" as it is, so it has to be a list of
        // members without braces of its own: `"flag": true` becomes {"flag": true}. Pan carries
        // two Gauges so that a test can tell whether a reference took the first of them.
        return R"({"name": "Root", "components": [{"type": ")" + rootType + R"(", "fields": {)" + fields +
               R"(}}], "children": [{"name": "Pan", "components": [{"type": "Gauge"}, {"type": "Gauge"}]},
                                    {"name": "Bare"}]})";
    }

    // Returns null and fills `error` when the text is refused. The source is given a path and a
    // registry but no asset store, so asset paths can be read and not resolved. The path has no
    // extension; errors show it as "Tests/Inline.json".
    std::shared_ptr<Template> Parse(const std::string& text, TemplateError& error) {
        TemplateSource source;
        source.path = "Tests/Inline";
        source.registry = &registry;
        return TemplateParser::Parse(text, source, error);
    }

    // Null means the template was refused, with the reason already recorded as a test failure, so
    // callers assert on the pointer before using it. Asking the root for a Kitchen also finds a
    // Galley, which lets the test of the derived class use this helper too.
    Kitchen* Make(const std::string& fields, const std::string& rootType = "Kitchen") {
        TemplateError error;
        auto t = Parse(Document(fields, rootType), error);
        if (!t) {
            ADD_FAILURE() << error.Message();
            return nullptr;
        }
        Object* root = Prefab::Instantiate(scene, *t);
        return root->GetComponent<Kitchen>();
    }

    // Order matters in these three: `scene` is bound from `engine` and must come after it, and the
    // registry, declared first, is destroyed after the engine and the scene.
    ComponentRegistry registry;
    Engine engine;
    Scene& scene = engine.GetScene();
};

// The tolerance applies to each channel. One step of a hex channel is 1/255, about 0.0039, so 1e-5
// forgives rounding and still tells neighbouring colours apart.
bool Near(const glm::vec4& a, const glm::vec4& b) { return glm::all(glm::epsilonEqual(a, b, 1e-5f)); }

// `fields` goes through Document, and `check` gets the finished component together with the root
// object it sits on, against which references are compared.
struct ValueCase {
    std::string label;
    std::string fields;
    std::function<void(const Kitchen&, const Object& root)> check;
};

// Every row instantiates one more tree in the same scene. The checks look up "Pan" and "Bare"
// under the row's own root, so a reference that landed in an earlier row's tree would fail.
TEST_F(TemplateFields, EveryFieldTypeIsReadFromItsJsonForm) {
    const std::vector<ValueCase> cases = {
        {"bool", R"("flag": true)", [](const Kitchen& k, const Object&) { EXPECT_TRUE(k.flag); }},
        {"int", R"("count": -7)", [](const Kitchen& k, const Object&) { EXPECT_EQ(k.count, -7); }},
        {"int written as a whole float", R"("count": 42.0)",
         [](const Kitchen& k, const Object&) { EXPECT_EQ(k.count, 42); }},
        {"float", R"("speed": 2.5)", [](const Kitchen& k, const Object&) { EXPECT_FLOAT_EQ(k.speed, 2.5f); }},
        {"double keeps its precision", R"("precise": 0.1)",
         [](const Kitchen& k, const Object&) { EXPECT_DOUBLE_EQ(k.precise, 0.1); }},
        {"string", R"("label": "Gunboat")", [](const Kitchen& k, const Object&) { EXPECT_EQ(k.label, "Gunboat"); }},
        {"vec2", R"("size": [1, 2])", [](const Kitchen& k, const Object&) { EXPECT_EQ(k.size, glm::vec2(1, 2)); }},
        {"vec3", R"("offset": [1, 2.5, -3])",
         [](const Kitchen& k, const Object&) { EXPECT_EQ(k.offset, glm::vec3(1, 2.5f, -3)); }},
        {"vec4", R"("plain4": [1, 2, 3, 4])",
         [](const Kitchen& k, const Object&) { EXPECT_EQ(k.plain4, glm::vec4(1, 2, 3, 4)); }},
        {"rotation in Euler degrees: y 90 turns forward to +x", R"("turn": [0, 90, 0])",
         [](const Kitchen& k, const Object&) {
             // Forward is +z. Turning it by 90 degrees around y gives (sin 90, 0, cos 90) = (1, 0,
             // 0); a rotation read as radians or with the opposite sign would miss that.
             glm::vec3 forward = k.turn * glm::vec3(0, 0, 1);
             EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
             EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
         }},
        {"colour from hex with alpha", R"("colour": "#FF800040")",
         [](const Kitchen& k, const Object&) {
             // FF, 80, 00 and 40 are 255, 128, 0 and 64, each divided by 255; the last pair is the
             // alpha.
             EXPECT_TRUE(Near(k.colour.ToVec4(), {1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
         }},
        {"colour from three channels is opaque", R"("colour": [0.5, 0.25, 1])",
         [](const Kitchen& k, const Object&) {
             EXPECT_TRUE(Near(k.colour.ToVec4(), {0.5f, 0.25f, 1.0f, 1.0f}));
         }},
        {"vec4 colour field from hex", R"("uiColour": "#00ff00")",
         [](const Kitchen& k, const Object&) {
             EXPECT_TRUE(Near(k.uiColour, {0, 1, 0, 1}));
         }},
        {"enum by name", R"("cargo": "MONEY")",
         [](const Kitchen& k, const Object&) { EXPECT_EQ(k.cargo, Cargo::MONEY); }},
        {"object reference", R"("target": "Pan")",
         [](const Kitchen& k, const Object& root) { EXPECT_EQ(k.target.Get(), root.Find("Pan")); }},
        {"object reference to the root", R"("target": ".")",
         [](const Kitchen& k, const Object& root) { EXPECT_EQ(k.target.Get(), &root); }},
        {"null reference", R"("target": null)", [](const Kitchen& k, const Object&) { EXPECT_FALSE(k.target); }},
        {"component reference by type", R"("gauge": "Pan:Gauge")",
         [](const Kitchen& k, const Object& root) {
             // Index 0 is the first of Pan's two Gauges, so this also settles which one a
             // reference by type means.
             EXPECT_EQ(k.gauge.Get(), root.Find("Pan")->Components()[0].get());
         }},
        {"component reference without a type takes the first that fits", R"("gauge": "Pan")",
         [](const Kitchen& k, const Object& root) {
             EXPECT_EQ(k.gauge.Get(), root.Find("Pan")->Components()[0].get());
         }},
        {"component reference to the root's own", R"("peer": ":Kitchen")",
         [](const Kitchen& k, const Object&) { EXPECT_EQ(k.peer.Get(), &k); }},
        {"asset path is normalised", R"("sound": "Audio//SFX/./Cannon")",
         [](const Kitchen& k, const Object&) {
             // The doubled slash and the "." step are both dropped, so different spellings of one
             // asset end in the same path.
             EXPECT_EQ(k.sound.Path(), "Audio/SFX/Cannon");
             EXPECT_FALSE(k.sound) << "read without a store: nothing to resolve it with";
         }},
        {"list of int", R"("counts": [1, 2, 3])",
         [](const Kitchen& k, const Object&) {
             EXPECT_EQ(k.counts, (std::vector<int>{1, 2, 3}));
         }},
        {"list of bool", R"("flags": [true, false, true])",
         [](const Kitchen& k, const Object&) {
             EXPECT_EQ(k.flags, (std::vector<bool>{true, false, true}));
         }},
        {"list of string", R"("names": ["a", "b"])",
         [](const Kitchen& k, const Object&) {
             EXPECT_EQ(k.names, (std::vector<std::string>{"a", "b"}));
         }},
        {"list of vec3", R"("points": [[1, 2, 3], [4, 5, 6]])",
         [](const Kitchen& k, const Object&) {
             EXPECT_EQ(k.points, (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}}));
         }},
        {"list of enum", R"("cargos": ["HEAL", "NONE"])",
         [](const Kitchen& k, const Object&) {
             EXPECT_EQ(k.cargos, (std::vector<Cargo>{Cargo::HEAL, Cargo::NONE}));
         }},
        {"list of object references", R"("muzzles": ["Pan", "Bare", "."])",
         [](const Kitchen& k, const Object& root) {
             // An assertion inside a lambda leaves the lambda alone, which is enough here: it
             // keeps the indexing below from running past the end.
             ASSERT_EQ(k.muzzles.size(), 3u);
             EXPECT_EQ(k.muzzles[0].Get(), root.Find("Pan"));
             EXPECT_EQ(k.muzzles[1].Get(), root.Find("Bare"));
             EXPECT_EQ(k.muzzles[2].Get(), &root);
         }},
        {"list of component references to two of one type", R"("gauges": ["Pan:Gauge", null])",
         [](const Kitchen& k, const Object& root) {
             ASSERT_EQ(k.gauges.size(), 2u);
             EXPECT_EQ(k.gauges[0].Get(), root.Find("Pan")->Components()[0].get());
             // A null in a list keeps its place as an empty reference, so later entries do not
             // move up.
             EXPECT_FALSE(k.gauges[1]);
         }},
        {"comment keys are skipped", R"("// why": "the designer's note", "count": 5)",
         [](const Kitchen& k, const Object&) { EXPECT_EQ(k.count, 5); }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.label);
        Kitchen* kitchen = Make(c.fields);
        // Without a component there is nothing to hand to `check`. This ends the whole test, so
        // the rows after a refused one do not run.
        ASSERT_NE(kitchen, nullptr);
        c.check(*kitchen, kitchen->GetObject());
    }
}

// `pointer` has to match in full once the common prefix is added, while `reason` need be just a
// part of the message, which keeps long messages short in the table.
struct RefusalCase {
    std::string fields;
    std::string pointer;  // below /components/0/fields
    std::string reason;
};

TEST_F(TemplateFields, BadValuesAreRefusedWithTheirPointerAndReason) {
    // A wrong element is blamed by its index ("/offset/1"), a wrong length on the array itself
    // ("/offset"). The numeric rows go just past what their types hold: 3000000000 is above the
    // largest int, 2147483647, and 1e39 is above the largest float, about 3.4e38.
    const std::vector<RefusalCase> cases = {
        {R"("flag": 1)", "/flag", "expected true or false, found the number 1"},
        {R"("count": 2.5)", "/count", "expected a whole number, found the number 2.5"},
        {R"("count": 3000000000)", "/count", "expected a whole number from -2147483648 to 2147483647"},
        {R"("speed": "fast")", "/speed", "expected a number, found a string"},
        {R"("speed": 1e39)", "/speed", "number out of range"},
        {R"("label": 5)", "/label", "expected a string, found the number 5"},
        {R"("offset": [1, 2])", "/offset", "expected an array of 3 numbers, found an array of 2"},
        {R"("offset": [1, "x", 3])", "/offset/1", "expected a number, found a string"},
        {R"("colour": "#GG0000")", "/colour", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#GG0000\""},
        {R"("colour": [1, 2])", "/colour", "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\""},
        {R"("cargo": "GOLD")", "/cargo", "expected one of NONE, HEAL, MONEY (Cargo), found \"GOLD\""},
        {R"("cargo": 1)", "/cargo", "expected one of NONE, HEAL, MONEY (Cargo), found the number 1"},
        {R"("target": 3)", "/target", "expected an object path such as \"Hull/Gun\""},
        {R"("target": "")", "/target", "expected an object path"},
        {R"("target": "Nope")", "/target",
         "dangling reference: no object \"Nope\" in this template: the root has no child \"Nope\" (children: Pan, "
         "Bare)"},
        {R"("target": "Pan/Lid")", "/target", "\"Pan\" has no child \"Lid\" (it has no children)"},
        {R"("target": "Pan:Gauge")", "/target", "expected an object path, but \"Pan:Gauge\" names a component"},
        {R"("target": "Pan//Lid")", "/target", "has an empty or relative step"},
        {R"("gauge": "Bare")", "/gauge", "dangling reference: no Gauge on \"Bare\""},
        {R"("gauge": ":Kitchen")", "/gauge", "\":Kitchen\" is a Kitchen, not a Gauge"},
        {R"("counts": [1, "2"])", "/counts/1", "expected a whole number, found a string"},
        {R"("counts": {"a": 1})", "/counts", "expected an array, found an object"},
        {R"("muzzles": ["Pan", "Gone"])", "/muzzles/1", "dangling reference: no object \"Gone\""},
        {R"("cargos": ["HEAL", 3])", "/cargos/1", "expected one of NONE, HEAL, MONEY"},
        {R"("sound": "../secrets")", "/sound", "asset path \"../secrets\" refused"},
        {R"("sound": 5)", "/sound", "expected an asset path"},
        {R"("speeed": 1)", "/speeed", "Kitchen has no field \"speeed\" (fields: flag, count, speed,"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new error for each row, so that text left from an earlier refusal cannot satisfy a
        // later one.
        TemplateError error;
        EXPECT_EQ(Parse(Document(c.fields), error), nullptr);
        EXPECT_EQ(error.file, "Tests/Inline.json");
        EXPECT_EQ(error.pointer, "/components/0/fields" + c.pointer);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST_F(TemplateFields, DerivedClassHasItsBaseFieldsAndFitsBaseReferences) {
    // "speed" comes from the base's table and "crew" from the derived one, and both are set
    // through the same "fields" object.
    Kitchen* kitchen = Make(R"("speed": 4, "crew": 12, "peer": ":Galley")", "Galley");
    ASSERT_NE(kitchen, nullptr);
    auto* galley = dynamic_cast<Galley*>(kitchen);
    ASSERT_NE(galley, nullptr);
    EXPECT_FLOAT_EQ(galley->speed, 4.0f);
    EXPECT_EQ(galley->crew, 12);
    EXPECT_EQ(galley->peer.Get(), galley) << "a Ref<Kitchen> takes a Galley";
    EXPECT_EQ(Galley::Fields().Size(), Kitchen::Fields().Size() + 1);
    EXPECT_EQ(Galley::Fields().All().back().Name(), "crew");
}

TEST_F(TemplateFields, CloneRepointsReferencesAtTheCopies) {
    Kitchen* kitchen = Make(R"("target": "Pan", "gauge": "Pan:Gauge", "muzzles": ["Bare"], "label": "x")");
    ASSERT_NE(kitchen, nullptr);
    // Clone takes the root object, so the whole tree is copied, and Pan and Bare have counterparts
    // for the copied references to point at.
    Object& original = kitchen->GetObject();
    Object* copy = scene.Clone(original);
    auto* copied = copy->GetComponent<Kitchen>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->label, "x");
    // A plain copy of the members would leave this pointing at the original's Pan. The names are
    // equal in both trees, so the objects themselves are compared.
    EXPECT_EQ(copied->target.Get(), copy->Find("Pan"));
    EXPECT_EQ(copied->gauge.Get(), copy->Find("Pan")->GetComponent<Gauge>());
    ASSERT_EQ(copied->muzzles.size(), 1u);
    EXPECT_EQ(copied->muzzles[0].Get(), copy->Find("Bare"));
    EXPECT_EQ(kitchen->target.Get(), original.Find("Pan")) << "the original keeps its own";
}

TEST_F(TemplateFields, DumpShowsEveryFieldInTableOrderWithReferencesAsScenePaths) {
    Kitchen* kitchen = Make(R"("cargo": "HEAL", "target": "Pan", "gauge": "Pan", "colour": "#FF0000",
                               "flags": [true], "sound": "Audio/SFX/Cannon")");
    ASSERT_NE(kitchen, nullptr);
    // ordered_json keeps the keys as they were written. The plain json type sorts them, which
    // would put "cargo" first and hide the table's order.
    auto dump = nlohmann::ordered_json::parse(Kitchen::Fields().DumpText(*kitchen));
    // Fields the template did not set are dumped as well, so the count is that of the whole table.
    ASSERT_EQ(dump.size(), Kitchen::Fields().Size());
    EXPECT_EQ(dump.begin().key(), "flag");
    EXPECT_EQ(dump["cargo"], "HEAL");
    // A dump gives the path from the scene, with the root's name in front, while a template writes
    // the same reference relative to its root as "Pan".
    EXPECT_EQ(dump["target"], "Root/Pan");
    // The template said just "Pan"; the dump adds the type of the component that was found.
    EXPECT_EQ(dump["gauge"], "Root/Pan:Gauge");
    EXPECT_EQ(dump["peer"], nullptr);
    EXPECT_EQ(dump["colour"], nlohmann::ordered_json::parse("[1.0, 0.0, 0.0, 1.0]"));
    EXPECT_EQ(dump["flags"], nlohmann::ordered_json::parse("[true]"));
    // No store resolved this asset, and its path is still shown.
    EXPECT_EQ(dump["sound"], "Audio/SFX/Cannon");
}

TEST(TemplateFieldEnum, NamesFollowTheDeclarationList) {
    // The null pointer is there for its type, which picks the overload that belongs to Cargo.
    const FieldEnum& names = SalvoEnumNames(static_cast<const Cargo*>(nullptr));
    EXPECT_EQ(names.Name(), "Cargo");
    EXPECT_EQ(names.NameList(), "NONE, HEAL, MONEY");
    // Values travel as long long, whatever the enum's own type: MONEY is 2 here and HEAL is 1.
    EXPECT_EQ(names.ValueOf("MONEY"), static_cast<long long>(Cargo::MONEY));
    EXPECT_FALSE(names.ValueOf("money")) << "names are matched exactly";
    ASSERT_NE(names.NameOf(static_cast<long long>(Cargo::HEAL)), nullptr);
    EXPECT_EQ(*names.NameOf(static_cast<long long>(Cargo::HEAL)), "HEAL");
}

TEST(TemplateComponentRegistry, RegisteringATypeKeepsItsFieldTableAndATakenNameIsRefused) {
    ComponentRegistry registry;
    ASSERT_TRUE(registry.Register<FieldTestProbe>());
    const ComponentRegistryEntry* entry = registry.Find("FieldTestProbe");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsBehaviour());
    // The addresses are compared, not the contents: the entry hands out the class's own table and
    // not a copy.
    EXPECT_EQ(&entry->Fields(), &FieldTestProbe::Fields());
    auto made = entry->Create();
    EXPECT_STREQ(made->TypeName(), "FieldTestProbe");
    LogCapture log;
    // The refused second registration must leave the first entry usable; `entry` is read again
    // after it.
    EXPECT_FALSE(registry.Register<FieldTestProbe>());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "that name is taken"), 1);
    EXPECT_EQ(entry->Fields().DumpText(entry->Sample()), R"({"power":2.0})") << "the sample shows the defaults";
}

TEST(TemplateComponentRegistry, SecondRegistrationOfANameIsRefusedWithAWarning) {
    ComponentRegistry registry;
    LogCapture log;
    EXPECT_TRUE(registry.Register<Gauge>());
    EXPECT_FALSE(registry.Register<Gauge>());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'Gauge' not registered: that name is taken"), 1);
    EXPECT_EQ(registry.Entries().size(), 1u);
}

// "Guage" has two letters swapped and "kitchen" differs in case, so both are close enough.
// "LevelController" resembles neither registered name, and the answer is then an empty string.
TEST(TemplateComponentRegistry, SuggestsTheClosestNameOnlyWhenItIsClose) {
    ComponentRegistry registry;
    registry.Register<Gauge>();
    registry.Register<Kitchen>();
    EXPECT_EQ(registry.Suggest("Guage"), "Gauge");
    EXPECT_EQ(registry.Suggest("kitchen"), "Kitchen");
    EXPECT_EQ(registry.Suggest("LevelController"), "");
}

// A member reached by its name is the member itself when the type asked for is its type, and none
// otherwise (no reinterpretation of another type); a derived class reaches its base's members.
TEST(TemplateFieldMember, IsTheMemberOnlyForItsOwnType) {
    // Made directly, without a scene or a template: reaching a member by name needs no more than
    // the object and its table.
    Galley galley;
    const FieldTable& fields = Galley::Fields();
    ASSERT_NE(fields.Find("count"), nullptr);
    // Equal addresses show that the result is the member inside this object, found through the
    // derived table although Kitchen declares it.
    EXPECT_EQ(fields.Find("count")->MemberOf<int>(galley), &galley.count);
    EXPECT_EQ(fields.Find("speed")->MemberOf<float>(galley), &galley.speed);
    EXPECT_EQ(fields.Find("target")->MemberOf<Ref<Object>>(galley), &galley.target);
    EXPECT_EQ(fields.Find("count")->MemberOf<float>(galley), nullptr);
    EXPECT_EQ(fields.Find("gauge")->MemberOf<Ref<Object>>(galley), nullptr) << "a Ref<Gauge> is not a Ref<Object>";
    // The type asked for has to be that of the whole member. A list of strings is not reached as a
    // string.
    EXPECT_EQ(fields.Find("names")->MemberOf<std::string>(galley), nullptr);
    *fields.Find("label")->MemberOf<std::string>(galley) = "set by name";
    // The write through the looked-up pointer shows in the object, so callers can change a member
    // as well as read it.
    EXPECT_EQ(galley.label, "set by name");
}

}  // namespace
