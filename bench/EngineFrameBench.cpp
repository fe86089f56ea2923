// The engine's per-frame costs that grow with the scene: trigger pairs, world transforms, UI draw
// order. Each comes with the algorithm it replaced as a baseline, so one run gives the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BroadPhase.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/render/UiDrawListReference.h"

using namespace engine;

namespace {

// ---- trigger broad phase --------------------------------------------------------------------

// Boxes over a sea area that grows with the count, so the density stays the same.
std::vector<Aabb> Fleet(int count) {
    // The fixed seed gives both finders the same boxes for a given count, so their times and their
    // pairs counters can be compared directly.
    std::mt19937 rng(3);
    // The square's area is 144 * count, which leaves 144 square units per box at any count: 2500
    // boxes get a side of 600, 10000 a side of 1200.
    const float side = 12.0f * std::sqrt(static_cast<float>(count));
    std::uniform_real_distribution<float> along(0.0f, side), up(-1.0f, 3.0f), half(0.3f, 4.0f);
    std::vector<Aabb> boxes;
    for (int i = 0; i < count; ++i) {
        glm::vec3 c(along(rng), up(rng), along(rng)), h(half(rng), half(rng), half(rng));
        boxes.push_back({c - h, c + h});
    }
    return boxes;
}

// The sort and sweep the grid replaced: sorted on the axis of widest spread, each box compared
// with every later one that starts before it ends.
struct SortAndSweep {
    // Holds a copy of the box beside its interval, so the sweep reads one array in order; index is
    // the box's place in the caller's vector.
    struct Entry {
        float low, high;
        std::uint32_t index;
        Aabb box;
    };
    std::vector<Entry> sorted;
    std::vector<BroadPhase::IndexPair> pairs;

    // The returned reference is to the pairs member, so the next call overwrites it. Clearing
    // instead of rebuilding the vectors keeps their capacity from call to call.
    const std::vector<BroadPhase::IndexPair>& FindPairs(const std::vector<Aabb>& boxes) {
        pairs.clear();
        // Doubles, because the spread below is a small difference of large sums, where float would
        // lose the low digits.
        glm::dvec3 sum(0.0), squares(0.0);
        for (const Aabb& b : boxes) {
            glm::dvec3 c = glm::dvec3(b.min + b.max) * 0.5;
            sum += c;
            squares += c * c;
        }
        // Sum of squares minus squared sum over n is n times the variance, enough to rank the
        // axes. Centres 0, 2 and 4 give 20 - 36 / 3 = 8. The max keeps an empty input from
        // dividing zero by zero.
        glm::dvec3 spread = squares - sum * sum / static_cast<double>(std::max<std::size_t>(boxes.size(), 1));
        int axis = spread.y > spread.x ? 1 : 0;
        if (spread.z > spread[axis]) axis = 2;
        sorted.clear();
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            sorted.push_back({boxes[i].min[axis], boxes[i].max[axis], i, boxes[i]});
        // Equal starts fall back to the index, because std::sort does not keep the order of equal
        // elements and the pair order would otherwise be unspecified.
        std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
            return a.low < b.low || (a.low == b.low && a.index < b.index);
        });
        // Later entries start no earlier than this one, so the first that starts past its end
        // closes the inner loop. With intervals 0 to 5, 3 to 4 and 6 to 7, the first is tested
        // against the second and stops at the third. As j stays above i, a pair is met once, and
        // it is stored with the smaller index first.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            for (std::size_t j = i + 1; j < sorted.size() && sorted[j].low <= sorted[i].high; ++j)
                if (sorted[i].box.Overlaps(sorted[j].box))
                    pairs.emplace_back(std::min(sorted[i].index, sorted[j].index),
                                       std::max(sorted[i].index, sorted[j].index));
        return pairs;
    }
};

template <class Finder>
void RunPairs(benchmark::State& state) {
    const std::vector<Aabb> boxes = Fleet(static_cast<int>(state.range(0)));
    // Made outside the timed loop, so buffers a finder keeps are grown in the first pass and
    // reused after it, as they would be from frame to frame.
    Finder finder;
    std::size_t found = 0;
    for (auto _ : state) found = finder.FindPairs(boxes).size();
    state.counters["pairs"] = static_cast<double>(found);
    // The invariant rate is boxes handled per second, and the inversion turns it into time per
    // box: 1000 boxes in 50 microseconds read as 50 ns. A figure that stays level as the count
    // rises means linear cost.
    state.counters["ns/volume"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BroadPhaseGrid(benchmark::State& state) { RunPairs<BroadPhase>(state); }
void BroadPhaseSortAndSweepBaseline(benchmark::State& state) { RunPairs<SortAndSweep>(state); }
BENCHMARK(BroadPhaseGrid)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BroadPhaseSortAndSweepBaseline)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- world transforms -----------------------------------------------------------------------

// The world position as it was worked out before caching: the whole parent chain on every read.
glm::mat4 ChainMatrix(const Object& o) {
    // Matrices apply from right to left: scale first, then rotation, then translation. Another
    // order would let the scale or rotation act on the offset too.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), o.LocalPosition()) * glm::mat4_cast(o.LocalRotation()) *
                      glm::scale(glm::mat4(1.0f), o.LocalScale());
    return o.Parent() ? ChainMatrix(*o.Parent()) * local : local;
}
glm::vec3 ChainPosition(const Object& o) {
    // An object's own rotation and scale do not move its origin, so just the parents' matrices are
    // needed. The w of 1 lets their translations count.
    return o.Parent() ? glm::vec3(ChainMatrix(*o.Parent()) * glm::vec4(o.LocalPosition(), 1.0f)) : o.LocalPosition();
}

// 20 ships, each hull > 4 turrets > 2 guns > a muzzle; every frame the ships sail on and every muzzle
// and gun is read several times (aiming, effects, volumes, drawing), as a battle frame does.
struct Flotilla {
    Engine engine;
    // Plain pointers into the engine's scene. The loops below put 20 * 4 * 2 * 2 = 320 guns and
    // muzzles into reads.
    std::vector<Object*> ships, reads;
    Flotilla() {
        for (int s = 0; s < 20; ++s) {
            Object* ship = engine.GetScene().CreateObject("ship");
            ship->SetLocalPosition({s * 30.0f, 0, 50});
            ships.push_back(ship);
            for (int t = 0; t < 4; ++t) {
                Object* turret = engine.GetScene().CreateObject("turret", ship);
                // Centres the four turrets on the ship, at z -4.5, -1.5, 1.5 and 4.5.
                turret->SetLocalPosition({0, 2, t * 3.0f - 4.5f});
                for (int g = 0; g < 2; ++g) {
                    Object* gun = engine.GetScene().CreateObject("gun", turret);
                    gun->SetLocalPosition({g - 0.5f, 0.5f, 1});
                    Object* muzzle = engine.GetScene().CreateObject("muzzle", gun);
                    muzzle->SetLocalPosition({0, 0, 2});
                    reads.insert(reads.end(), {gun, muzzle});
                }
            }
        }
    }
    // Changes the ships' heading and not their place. That is enough to move the guns and muzzles,
    // which sit off the turning axis, so world positions from the frame before no longer hold.
    void Sail(int frame) {
        for (Object* ship : ships) ship->SetLocalEulerAngles({0, static_cast<float>(frame % 360), 0});
    }
};

// Each frame the flotilla sails, then every read object's world position is read four times.
template <class Read>
void TransformReads(benchmark::State& state, Read read) {
    Flotilla f;
    int frame = 0;
    glm::vec3 sum(0.0f);
    for (auto _ : state) {
        f.Sail(++frame);
        // Four passes over 320 objects make 1280 reads between two moves, the repetition that a
        // cached transform can profit from.
        for (int pass = 0; pass < 4; ++pass)
            for (Object* o : f.reads) sum += read(*o);
    }
    // Using the sum keeps the compiler from dropping the reads as dead work.
    benchmark::DoNotOptimize(sum);
}
void TransformReadsCached(benchmark::State& state) {
    TransformReads(state, [](const Object& o) { return o.Position(); });
}
void TransformReadsChainBaseline(benchmark::State& state) {
    TransformReads(state, [](const Object& o) { return ChainPosition(o); });
}
BENCHMARK(TransformReadsCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformReadsChainBaseline)->Unit(benchmark::kMicrosecond);

// ---- UI draw order --------------------------------------------------------------------------

struct UiLayout {
    Texture sprites, glyphs;
    UiBatch batch;
    // For each widget, the offset in the batch's indices where it begins, in drawing order.
    std::vector<std::uint32_t> starts;
    // A scrolling list of rows, each a panel with an icon and a label, over one background.
    explicit UiLayout(int widgets) {
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
        Add({0, 0, 540, 960}, &sprites);
        // The background is widget 0 and a row adds three, so counts of the form 3n + 1 come out
        // exact, as 256, 1024 and 4096 do. Others round up to a whole row.
        for (int w = 1; w < widgets; w += 3) {
            // 300 rows 3.2 apart fill the height of 960, then the next of four columns 135 wide
            // begins: w = 901 is row 300, at y 0 in column 1. From w = 3601 the rows wrap onto the
            // first column again. Panels are 30 tall, so each reaches over the nine rows after it
            // in its column.
            const float y = static_cast<float>((w / 3) % 300) * 3.2f, x = static_cast<float>((w / 900) % 4) * 135.0f;
            Add({x + 2, y, 130, 30}, &sprites);
            Add({x + 6 + jitter(rng), y + 4, 22, 22}, &sprites);
            // The label's texture differs from that of the panel and icon, so drawing strictly in
            // widget order would switch textures twice a row.
            Add({x + 32, y + 6 + jitter(rng), 90, 18}, &glyphs);
        }
    }
    void Add(UiRect rect, const Texture* texture) {
        // Must come before AddQuad, while the index count is still where this widget begins.
        starts.push_back(static_cast<std::uint32_t>(batch.Indices().size()));
        UiQuad q;
        q.dest = rect;
        q.texture = texture;
        batch.AddQuad(q);
    }
};

// List needs a default constructor, Build(batch, starts) and Commands(). One list serves all
// iterations, so storage it keeps is reused.
template <class List>
void RunUiOrder(benchmark::State& state) {
    UiLayout layout(static_cast<int>(state.range(0)));
    List list;
    for (auto _ : state) {
        list.Build(layout.batch, layout.starts);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["draws"] = static_cast<double>(list.Commands().size());
}
void UiDrawOrderGrid(benchmark::State& state) { RunUiOrder<UiDrawList>(state); }
void UiDrawOrderEveryPairBaseline(benchmark::State& state) { RunUiOrder<ReferenceUiDrawList>(state); }
BENCHMARK(UiDrawOrderGrid)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(UiDrawOrderEveryPairBaseline)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// ---- render gather and main camera ---------------------------------------------------------

// A battle-sized scene: 60 ships of 40 parts, a quarter of them drawn, scenery, one tagged camera last.
struct GatherScene {
    Engine engine;
    std::shared_ptr<const Mesh> box = std::make_shared<Mesh>(Primitives::Box(), "box");
    std::shared_ptr<Material> material = std::make_shared<Material>();
    GatherScene() {
        for (int s = 0; s < 60; ++s) {
            Object* ship = engine.GetScene().CreateObject("ship");
            for (int p = 0; p < 40; ++p) {
                // Every fifth part is a root of its own, the scenery: 8 of 40, leaving 32 under
                // the ship. With the ships and the camera that makes 60 * 9 + 1 = 541 roots.
                Object* part = engine.GetScene().CreateObject("part", p % 5 ? ship : nullptr);
                // Ten parts of 40 get a renderer, 600 in the scene, all sharing one mesh and one
                // material.
                if (p % 4 == 0) {
                    auto* r = part->AddComponent<MeshRenderer>();
                    r->mesh = box;
                    r->material = material;
                }
            }
        }
        Object* camera = engine.GetScene().CreateObject("camera");
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
    }
};

// The gather as it was: the whole scene walked with a cast per component, every frame.
void WalkGather(const Object& object, RenderFrame& frame) {
    // Returning here skips the children as well, so a whole inactive branch costs one test.
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    for (const auto& component : object.Components()) {
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (renderer && renderer->IsActiveAndEnabled()) renderer->Submit(frame, frame.camera);
    }
    for (const auto& child : object.Children()) WalkGather(*child, frame);
}
// Depth-first search that returns the first active tagged camera, or null. The first active
// untagged one goes into first, which is passed by reference so that it carries over from root to
// root.
Camera* WalkMain(const Object& object, Camera*& first) {
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return nullptr;
    for (const auto& component : object.Components()) {
        auto* camera = dynamic_cast<Camera*>(component.get());
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        if (object.tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
    for (const auto& child : object.Children())
        if (Camera* tagged = WalkMain(*child, first)) return tagged;
    return nullptr;
}

void RenderGatherKept(benchmark::State& state) {
    GatherScene scene;
    // Builder and frame outlive the iterations, so whatever they keep from one build is there for
    // the next.
    RenderFrameBuilder builder;
    RenderFrame frame;
    for (auto _ : state) {
        builder.Build(scene.engine, frame);
        benchmark::DoNotOptimize(Camera::Main());  // game code asks again during the frame
    }
    state.counters["draws"] = static_cast<double>(frame.meshes.size());
}
void RenderGatherWalkBaseline(benchmark::State& state) {
    GatherScene scene;
    RenderFrame frame;
    for (auto _ : state) {
        Camera* first = nullptr;
        Camera* main = nullptr;
        for (const auto& root : scene.engine.GetScene().Roots())
            if ((main = WalkMain(*root, first))) break;
        // Without this the draws of earlier iterations would pile up in the frame, and the draws
        // counter would be a running total.
        frame.ClearDraws();
        for (const auto& root : scene.engine.GetScene().Roots()) WalkGather(*root, frame);
        Camera* again = nullptr;
        // Cleared so that the second search, standing for game code asking again, does the same
        // work as the first.
        first = nullptr;
        for (const auto& root : scene.engine.GetScene().Roots())
            if ((again = WalkMain(*root, first))) break;
        benchmark::DoNotOptimize(main);
        benchmark::DoNotOptimize(again);
    }
    state.counters["draws"] = static_cast<double>(frame.meshes.size());
}
BENCHMARK(RenderGatherKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderGatherWalkBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
