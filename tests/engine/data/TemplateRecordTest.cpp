// Records inside components: plain structs with their own field table, alone or in lists, nested,
// read from template JSON with the defaults kept for fields left out, refused with the pointer down
// to the record's field, re-pointed by clones and shown by dumps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldTable.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateParser.h"
#include "engine/scene/Behaviour.h"

using namespace engine;

namespace {

class Gun;  // declared after the record that refers to it, as a component's own header may do

// Written exactly as the game writes its records.
struct CannonDetails {
    std::vector<engine::Ref<engine::Object>> weapons;
    std::vector<engine::Ref<engine::Object>> muzzle;
    // A reference to a component rather than an object. Templates may write "Left:Gun" or just
    // "Left", which finds the Gun on that object; an object without a Gun is refused.
    std::vector<engine::Ref<Gun>> cannon;
    float reload = 1.5f;
    // The order given here is the order in which the unknown-field message lists the fields, so
    // changing it changes an expected text below.
    SALVO_RECORD(CannonDetails, SALVO_FIELD(weapons), SALVO_FIELD(muzzle), SALVO_FIELD(cannon), SALVO_FIELD(reload))
};

// Serves as the target of typed references; the templates here place it without fields.
class Gun : public Behaviour {
    SALVO_COMPONENT(Gun)
public:
    int calibre = 0;
    SALVO_FIELDS(Gun, SALVO_FIELD(calibre))
};

struct Spawn {
    // Unset unless a template writes it: it then tests as false and is dumped as null.
    Ref<Object> point;
    // A whole number, so a template value of 0.5 is refused rather than cut to 0.
    int weight = 1;
    SALVO_RECORD(Spawn, SALVO_FIELD(point), SALVO_FIELD(weight))
};

// Holds a list of records of its own: records nest.
struct Pool {
    std::string label = "pool";
    int size = 4;
    // Registered as a colour, so templates can write it as a hex string; the channels are held as
    // 0 to 1.
    glm::vec4 tint{1.0f};
    Spawn first;
    std::vector<Spawn> spawns;
    SALVO_RECORD(Pool, SALVO_FIELD(label), SALVO_FIELD(size), SALVO_FIELD_COLOR(tint), SALVO_FIELD(first),
                 SALVO_FIELD(spawns))
};

class Battery : public Behaviour {
    SALVO_COMPONENT(Battery)
public:
    // The member initialisers run first, so size is 4 and then becomes 9. A template that writes
    // "pool" without "size" must still end with 9, which holds only if its fields are read into
    // this member and not into a fresh Pool.
    Battery() { pool.size = 9; }  // a component may give its record member other defaults
    // Elements of this list are created by the template, so a field left out gets the default of
    // CannonDetails itself.
    std::vector<CannonDetails> cannonDetails;
    Pool pool;
    SALVO_FIELDS(Battery, SALVO_FIELD(cannonDetails), SALVO_FIELD(pool))
};

class TemplateRecords : public ::testing::Test {
protected:
    // Both types have to be known before any parse, because every document built below names them.
    TemplateRecords() {
        registry.Register<Gun>();
        registry.Register<Battery>();
    }

    // Root (Battery) with children Left and Right, each a Gun with a Muzzle child.
    static std::string Document(const std::string& fields) {
        // The argument is the inside of the fields object, without its braces, and an empty string
        // gives an object with no fields. Battery is the root's first component, which is why its
        // errors start with /components/0/fields. The two children named Muzzle have different
        // parents, so "Left/Muzzle" and "Right/Muzzle" stay unambiguous.
        return R"({"name": "Ship", "components": [{"type": "Battery", "fields": {)" + fields + R"(}}],
                  "children": [
                    {"name": "Left", "components": [{"type": "Gun"}], "children": [{"name": "Muzzle"}]},
                    {"name": "Right", "components": [{"type": "Gun"}], "children": [{"name": "Muzzle"}]}]})";
    }

    // Parses text without a resource store. Embedded templates come from the files map, so a test
    // must fill that map before calling this. On failure the result is null and the error tells
    // why.
    std::shared_ptr<Template> Parse(const std::string& text, TemplateError& error) {
        TemplateSource source;
        source.path = "Tests/Records";
        source.registry = &registry;
        // The return type is spelled out because the returns differ: a null pointer, and a shared
        // pointer to a non-const template that is converted to const.
        source.loadEmbedded = [this](const std::string& path, std::string& why) -> std::shared_ptr<const Template> {
            auto found = files.find(path);
            if (found == files.end()) {
                why = "no such file";
                return nullptr;
            }
            TemplateError inner;
            // This source gets no loader of its own, so texts put into files should not embed
            // further templates.
            TemplateSource nested;
            nested.path = path;
            nested.registry = &registry;
            auto t = TemplateParser::Parse(found->second, nested, inner);
            // The inner message, with its own file and pointer, becomes the outer reason.
            if (!t) why = inner.Message();
            return t;
        };
        return TemplateParser::Parse(text, source, error);
    }

    // Returns the Battery on the new root, or null after recording a failure, so callers check the
    // result before using it. The object lives in the fixture's scene, while the local template
    // pointer is given up on return.
    Battery* Make(const std::string& text) {
        TemplateError error;
        auto t = Parse(text, error);
        if (!t) {
            // The ASSERT macros return without a value and do not compile in a function that
            // returns a pointer, so the failure is added by hand.
            ADD_FAILURE() << error.Message();
            return nullptr;
        }
        return Prefab::Instantiate(scene, *t)->GetComponent<Battery>();
    }

    ComponentRegistry registry;
    std::map<std::string, std::string> files;
    Engine engine;
    // Bound to the engine's scene, so the engine must be declared before it.
    Scene& scene = engine.GetScene();
};

struct GoodCase {
    std::string label;
    std::string fields;
    std::function<void(const Battery&, const Object& root)> check;
};

// References are checked by address against what Find returns from the same root. An ASSERT inside
// a check leaves only that lambda, and the remaining cases still run.
TEST_F(TemplateRecords, RecordsAreReadWithTheirDefaultsKeptAndReferencesInsideTheTemplate) {
    const std::vector<GoodCase> cases = {
        {"a list of records with every field set",
         R"("cannonDetails": [{"weapons": ["Left"], "muzzle": ["Left/Muzzle"], "cannon": ["Left:Gun"], "reload": 3},
                              {"weapons": ["Right"], "muzzle": ["Right/Muzzle", "."], "cannon": ["Right"]}])",
         [](const Battery& b, const Object& root) {
             ASSERT_EQ(b.cannonDetails.size(), 2u);
             const CannonDetails& left = b.cannonDetails[0];
             const CannonDetails& right = b.cannonDetails[1];
             ASSERT_EQ(left.muzzle.size(), 1u);
             EXPECT_EQ(left.weapons[0].Get(), root.Find("Left"));
             EXPECT_EQ(left.muzzle[0].Get(), root.Find("Left/Muzzle"));
             EXPECT_EQ(left.cannon[0].Get(), root.Find("Left")->GetComponent<Gun>());
             EXPECT_FLOAT_EQ(left.reload, 3.0f);
             ASSERT_EQ(right.muzzle.size(), 2u);
             EXPECT_EQ(right.muzzle[0].Get(), root.Find("Right/Muzzle"));
             // The path "." names the template's root object.
             EXPECT_EQ(right.muzzle[1].Get(), &root);
             // Written as "Right" without a component name; the field's type picks the Gun.
             EXPECT_EQ(right.cannon[0].Get(), root.Find("Right")->GetComponent<Gun>());
             EXPECT_FLOAT_EQ(right.reload, 1.5f) << "left out: the record's default";
         }},
        {"an empty record and an empty list", R"("cannonDetails": [{}], "pool": {})",
         [](const Battery& b, const Object&) {
             ASSERT_EQ(b.cannonDetails.size(), 1u);
             EXPECT_TRUE(b.cannonDetails[0].muzzle.empty());
             EXPECT_FLOAT_EQ(b.cannonDetails[0].reload, 1.5f);
             EXPECT_EQ(b.pool.size, 9) << "the component's own default for its member";
             EXPECT_EQ(b.pool.label, "pool");
         }},
        {"a single record member sets only what is written", R"("pool": {"label": "debris", "tint": "#FF000080"})",
         [](const Battery& b, const Object&) {
             EXPECT_EQ(b.pool.label, "debris");
             EXPECT_EQ(b.pool.size, 9);
             EXPECT_FLOAT_EQ(b.pool.tint.x, 1.0f);
             // The last pair of hex digits is alpha: 80 is 128, and 128 / 255 is about 0.502.
             EXPECT_NEAR(b.pool.tint.w, 128 / 255.0f, 1e-6f);
         }},
        {"records nest, alone and in lists",
         R"("pool": {"first": {"point": "Left/Muzzle"},
                     "spawns": [{"point": "Right", "weight": 5}, {"// note": "kept default", "weight": 2}]})",
         [](const Battery& b, const Object& root) {
             EXPECT_EQ(b.pool.first.point.Get(), root.Find("Left/Muzzle"));
             EXPECT_EQ(b.pool.first.weight, 1);
             ASSERT_EQ(b.pool.spawns.size(), 2u);
             EXPECT_EQ(b.pool.spawns[0].point.Get(), root.Find("Right"));
             EXPECT_EQ(b.pool.spawns[0].weight, 5);
             // The entry holds a key starting with "//", which is passed over as a note instead of
             // being refused as an unknown field, so the point was never written.
             EXPECT_FALSE(b.pool.spawns[1].point);
             EXPECT_EQ(b.pool.spawns[1].weight, 2);
         }},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.label);
        Battery* battery = Make(Document(c.fields));
        ASSERT_NE(battery, nullptr);
        // The scene keeps the ships of earlier cases, all named alike, so the check gets this
        // battery's own root and searches from there.
        c.check(*battery, battery->GetObject());
    }
}

struct BadCase {
    std::string fields;
    std::string pointer;  // below /components/0/fields
    std::string reason;
};

// The pointer goes through list indexes and field names down to the value at fault: the second
// record's first muzzle is /cannonDetails/1/muzzle/0. An unknown field is named by its own key,
// and a value of the wrong shape by the place where it stands. Dangling references fail here too,
// so they are found while parsing, before anything is instantiated.
TEST_F(TemplateRecords, BadRecordsAreRefusedWithThePointerDownToTheRecordsField) {
    const std::vector<BadCase> cases = {
        {R"("cannonDetails": [{"muzzle": ["Left/Muzzle"]}, {"muzzle": ["Right/Gone"]}])", "/cannonDetails/1/muzzle/0",
         "dangling reference: no object \"Right/Gone\""},
        {R"("cannonDetails": [{"cannon": ["Left/Muzzle"]}])", "/cannonDetails/0/cannon/0",
         "dangling reference: no Gun on \"Left/Muzzle\""},
        {R"("cannonDetails": [{"reload": "soon"}])", "/cannonDetails/0/reload", "expected a number, found a string"},
        {R"("cannonDetails": [{}, {"muzzles": []}])", "/cannonDetails/1/muzzles",
         "CannonDetails has no field \"muzzles\" (fields: weapons, muzzle, cannon, reload)"},
        {R"("cannonDetails": [["Left"]])", "/cannonDetails/0",
         "expected an object of CannonDetails fields, found an array of 1"},
        {R"("cannonDetails": {"muzzle": []})", "/cannonDetails", "expected an array, found an object"},
        {R"("pool": 4)", "/pool", "expected an object of Pool fields, found the number 4"},
        {R"("pool": {"spawns": [{"weight": 1}, {"point": "Nowhere"}]})", "/pool/spawns/1/point",
         "dangling reference: no object \"Nowhere\""},
        {R"("pool": {"first": {"weight": 0.5}})", "/pool/first/weight", "expected a whole number"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.fields);
        TemplateError error;
        EXPECT_EQ(Parse(Document(c.fields), error), nullptr);
        // The parser adds the extension to the source path given in Parse.
        EXPECT_EQ(error.file, "Tests/Records.json");
        EXPECT_EQ(error.pointer, "/components/0/fields" + c.pointer);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

// One template makes two instances, and the first of them is cloned. The three trees have the same
// names inside, so only addresses can show a reference that still points into another tree.
TEST_F(TemplateRecords, ReferencesInRecordsPointAtEachInstanceAndCloneOwnObjects) {
    TemplateError error;
    auto t = Parse(Document(R"("cannonDetails": [{"muzzle": ["Left/Muzzle"], "cannon": ["Left"]},
                                                 {"muzzle": ["Right/Muzzle"], "cannon": ["Right"]}],
                               "pool": {"first": {"point": "Right"}, "spawns": [{"point": "."}]})"),
                   error);
    ASSERT_NE(t, nullptr) << error.Message();
    Object* first = Prefab::Instantiate(scene, *t);
    Object* second = Prefab::Instantiate(scene, *t);
    Object* copy = scene.Clone(*first);
    for (Object* root : {first, second, copy}) {
        const Battery& b = *root->GetComponent<Battery>();
        ASSERT_EQ(b.cannonDetails.size(), 2u);
        EXPECT_EQ(b.cannonDetails[0].muzzle[0].Get(), root->Find("Left/Muzzle"));
        EXPECT_EQ(b.cannonDetails[1].muzzle[0].Get(), root->Find("Right/Muzzle"));
        EXPECT_EQ(b.cannonDetails[1].cannon[0].Get(), root->Find("Right")->GetComponent<Gun>());
        EXPECT_EQ(b.pool.first.point.Get(), root->Find("Right"));
        ASSERT_EQ(b.pool.spawns.size(), 1u);
        // Written as ".", so in the clone it has to be the copy's root and not the root it was
        // cloned from.
        EXPECT_EQ(b.pool.spawns[0].point.Get(), root);
    }
}

// A list is replaced whole; a single record, nested ones included, takes only the fields written.
TEST_F(TemplateRecords, OverridesReplaceListsMergeSingleRecordsAndResolveFromTheEmbeddingFile) {
    // Stored before the parse below, since the loader looks it up while Stage is being read.
    files["Tests/Ship"] = Document(R"("cannonDetails": [{"muzzle": ["Left/Muzzle"]}, {"muzzle": ["Right/Muzzle"]}],
                                      "pool": {"label": "ship", "size": 3, "first": {"point": "Left", "weight": 2}})");
    TemplateError error;
    // The override key ":Battery" has no path before the colon and so means the embedded root.
    // Paths in override values start at Stage, which lets them name Target, an object outside the
    // ship, and makes the ship's own muzzle "Boat/Right/Muzzle".
    auto stage = Parse(R"({"name": "Stage", "children": [
        {"name": "Target"},
        {"template": "Tests/Ship", "name": "Boat",
         "overrides": {":Battery": {"cannonDetails": [{"muzzle": ["Boat/Right/Muzzle", "Target"]}],
                                    "pool": {"size": 5, "first": {"weight": 7}}}}}]})",
                       error);
    ASSERT_NE(stage, nullptr) << error.Message();
    Object* root = Prefab::Instantiate(scene, *stage);
    const Battery& b = *root->Find("Boat")->GetComponent<Battery>();
    ASSERT_EQ(b.cannonDetails.size(), 1u) << "an override replaces the whole list";
    ASSERT_EQ(b.cannonDetails[0].muzzle.size(), 2u);
    EXPECT_EQ(b.cannonDetails[0].muzzle[0].Get(), root->Find("Boat/Right/Muzzle"));
    EXPECT_EQ(b.cannonDetails[0].muzzle[1].Get(), root->Find("Target"));
    EXPECT_EQ(b.pool.label, "ship");
    EXPECT_EQ(b.pool.size, 5);
    // Only the weight of this nested record was overridden, from 2 to 7. The point keeps what the
    // ship's file wrote as "Left", which now lies below Boat.
    EXPECT_EQ(b.pool.first.point.Get(), root->Find("Boat/Left"));
    EXPECT_EQ(b.pool.first.weight, 7);
}

// Template paths start below the root, scene paths with the root's name, so "Left/Muzzle" is
// dumped as "Ship/Left/Muzzle". A component reference always shows its type, even when the
// template wrote only "Left".
TEST_F(TemplateRecords, DumpShowsRecordsAsObjectsWithReferencesAsScenePaths) {
    Battery* battery = Make(Document(R"("cannonDetails": [{"muzzle": ["Left/Muzzle"], "cannon": ["Left"]}],
                                        "pool": {"spawns": [{"point": "Right", "weight": 3}]})"));
    ASSERT_NE(battery, nullptr);
    // The dump is parsed again so that values are compared and not the spacing of the text.
    auto dump = nlohmann::ordered_json::parse(Battery::Fields().DumpText(*battery));
    EXPECT_EQ(dump["cannonDetails"], nlohmann::ordered_json::parse(R"([{"weapons": [], "muzzle": ["Ship/Left/Muzzle"],
                                                                "cannon": ["Ship/Left:Gun"], "reload": 1.5}])"));
    EXPECT_EQ(dump["pool"]["size"], 9);
    EXPECT_EQ(dump["pool"]["first"], nlohmann::ordered_json::parse(R"({"point": null, "weight": 1})"));
    EXPECT_EQ(dump["pool"]["spawns"], nlohmann::ordered_json::parse(R"([{"point": "Ship/Right", "weight": 3}])"));
    EXPECT_EQ(Battery::Fields().Find("cannonDetails")->TypeName(), "list of CannonDetails record");
    // Pool has no reference among its direct fields, only inside Spawn, so the answer has to come
    // from looking into nested records.
    EXPECT_TRUE(Battery::Fields().Find("pool")->HasReferences());
}

}  // namespace
