#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/data/AssetRef.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/UiFont.h"

namespace engine {

class Canvas;

// Where a pop-up stands `t` seconds into its show: how far it has risen (canvas units), its scale
// and its alpha.
struct WorldPopupPose {
    float rise = 0.0f;
    float scale = 1.0f;
    float alpha = 0.0f;
};

// A label over a point of the world that pops up, rises, settles and fades: the "+75" over a sunk
// ship. It draws through a following canvas on its own object (a Canvas in WORLD_FOLLOW mode, made
// when the object has none), so it stays over its object (plus worldOffset) wherever the camera
// looks, in the UI font at a size that does not shrink with distance.
//
// The show, `delay` seconds after Play (at every activation by default): the label scales from startScale to
// peakScale in peakTime, back to endScale in settleTime, rises by `rise` canvas units over the
// whole duration (fast first, slowing), fades in over fadeIn and out over the last fadeOut seconds.
// Then it is hidden, and with destroyWhenDone its object is destroyed. With the application's reduced
// motion on it rises only REDUCED_RISE_SHARE of the way and keeps endScale throughout.
//
// With keepInside the canvas keeps the whole show (the label at its largest scale and highest rise,
// for a label that fills the canvas's rectangle) edgeMargin canvas units inside the screen's edges,
// so a pop-up over a ship near an edge is moved in, never cut; with keepClear as well, it is also moved
// out of the KeepClear areas (what it must never cover).
//
// The label is `label` when a template points at one (it keeps its own look and takes `text`), else
// a "Label" child made at awake from the text, font, size and colour fields; SetText changes the
// text at any time.
class WorldPopup : public Behaviour {
    SALVO_COMPONENT(WorldPopup)
public:
    static constexpr float REDUCED_RISE_SHARE = 0.25f;

    WorldPopup() = default;

    std::string text = "+0";
    AssetRef<UiFont> font;
    float fontSize = 72.0f;
    glm::vec4 colour{1.0f};
    bool outline = true;
    glm::vec4 outlineColour{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 outlineDistance{3.0f, -3.0f};
    glm::vec2 size{480.0f, 160.0f};  // the label's rectangle, canvas units
    glm::vec3 worldOffset{0.0f};
    int sortOrder = -1;  // under the screens (0), so a dialog covers it
    float delay = 0.0f;
    float duration = 1.2f;
    float rise = 160.0f;
    float startScale = 0.4f;
    float peakScale = 1.25f;
    float endScale = 1.0f;
    float peakTime = 0.15f;
    float settleTime = 0.15f;
    float fadeIn = 0.08f;
    float fadeOut = 0.45f;
    bool unscaledTime = false;
    bool playOnAwake = true;
    bool destroyWhenDone = false;
    bool keepInside = true;
    bool keepClear = false;
    float edgeMargin = 0.0f;
    Ref<Text> label;

    SALVO_FIELDS(WorldPopup, SALVO_FIELD(text), SALVO_FIELD(font), SALVO_FIELD(fontSize), SALVO_FIELD_COLOR(colour),
                 SALVO_FIELD(outline), SALVO_FIELD_COLOR(outlineColour), SALVO_FIELD(outlineDistance),
                 SALVO_FIELD(size), SALVO_FIELD(worldOffset), SALVO_FIELD(sortOrder), SALVO_FIELD(delay),
                 SALVO_FIELD(duration), SALVO_FIELD(rise), SALVO_FIELD(startScale), SALVO_FIELD(peakScale),
                 SALVO_FIELD(endScale), SALVO_FIELD(peakTime), SALVO_FIELD(settleTime), SALVO_FIELD(fadeIn),
                 SALVO_FIELD(fadeOut), SALVO_FIELD(unscaledTime), SALVO_FIELD(playOnAwake),
                 SALVO_FIELD(destroyWhenDone), SALVO_FIELD(keepInside), SALVO_FIELD(keepClear), SALVO_FIELD(edgeMargin),
                 SALVO_FIELD(label))

    // Starts the show again from the beginning (its delay included).
    void Play();
    bool IsPlaying() const { return playing; }
    void SetText(std::string value);
    // Seconds since Play, delay included.
    float Elapsed() const { return elapsed; }
    WorldPopupPose Pose() const { return PoseAt(elapsed - delay); }
    // The pose `t` seconds after the delay; hidden (alpha 0) before 0 and from `duration` on.
    WorldPopupPose PoseAt(float t) const;
    // Room the show takes beyond `size` around its rest place: left, bottom, right, top.
    glm::vec4 Reach() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void MakeLabel();
    void StyleLabel();
    void FollowWith(Canvas& canvas) const;
    void Show(const WorldPopupPose& pose);

    float elapsed = 0.0f;
    bool playing = false;
};

}  // namespace engine
