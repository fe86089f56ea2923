/*
 * Plays a timed label over a world point. Awake prepares the canvas and the label, Play rewinds
 * the clock, and Update advances it until the show is over. PoseAt works out the rise, scale and
 * alpha from the time alone, and Show writes them to the label's object, so the canvas's own
 * object is never moved.
 */
#include "engine/ui/WorldPopup.h"

#include <algorithm>

#include "engine/device/Device.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A phase of zero length counts as finished, which avoids a division by zero: with settleTime 0
// the scale goes straight from peakScale to endScale.
float Progress(float t, float length) { return length > 0.0f ? std::clamp(t / length, 0.0f, 1.0f) : 1.0f; }

}  // namespace

WorldPopupPose WorldPopup::PoseAt(float t) const {
    WorldPopupPose pose;
    if (t < 0.0f || t >= duration) return pose;
    pose.rise = rise * Easing::Evaluate(Ease::OUT_CUBIC, Progress(t, duration));
    if (GetDevice().application.ReducedMotion()) {
        // A short drift and no pop for a player who gets motion-sick.
        pose.rise *= REDUCED_RISE_SHARE;
        pose.scale = endScale;
    } else if (t < peakTime)
        pose.scale = startScale + (peakScale - startScale) * Easing::Evaluate(Ease::OUT_QUAD, Progress(t, peakTime));
    else
        pose.scale = peakScale +
                     (endScale - peakScale) * Easing::Evaluate(Ease::IN_OUT_QUAD, Progress(t - peakTime, settleTime));
    // The lower of the two fades wins, so they may overlap in a short show. With the default times
    // alpha is 0.5 at t = 0.04 (fading in) and again at t = 0.975 (0.225 of 0.45 seconds left).
    float in = fadeIn > 0.0f ? std::min(t / fadeIn, 1.0f) : 1.0f;
    float out = fadeOut > 0.0f ? std::clamp((duration - t) / fadeOut, 0.0f, 1.0f) : 1.0f;
    pose.alpha = std::min(in, out);
    return pose;
}

glm::vec4 WorldPopup::Reach() const {
    // The floor of 1 keeps the growth from going negative. By default the largest scale is 1.25,
    // so a 480 x 160 label grows 60 sideways and 20 up and down; with the rise of 160 the result
    // is {60, 20, 60, 180}.
    const float largest = std::max({startScale, peakScale, endScale, 1.0f});
    const glm::vec2 grown = size * (largest - 1.0f) * 0.5f;
    return {grown.x, grown.y, grown.x, grown.y + std::max(rise, 0.0f)};
}

void WorldPopup::Awake() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas) canvas = GetObject().AddComponent<Canvas>();
    FollowWith(*canvas);
    // A label the template made keeps its own look; only the one made here takes the style fields.
    if (!label) {
        MakeLabel();
        StyleLabel();
    }
    if (label) label->text = text;
    // A negative time gives the default pose, alpha 0, so the label stays hidden until Play.
    Show(PoseAt(-1.0f));
}

// Every activation shows it again: a pooled pop-up plays each time it is handed out.
void WorldPopup::OnEnable() {
    if (playOnAwake) Play();
}

void WorldPopup::Play() {
    elapsed = 0.0f;
    playing = true;
    // Copies the fields to the canvas again, so changes made since Awake take effect with this
    // show.
    if (Canvas* canvas = GetComponent<Canvas>()) FollowWith(*canvas);
    Show(Pose());
}

void WorldPopup::SetText(std::string value) {
    text = std::move(value);
    if (label) label->text = text;
}

void WorldPopup::Update() {
    if (!playing) return;
    elapsed += unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Show(Pose());
    // Tested after Show, on the same time Pose uses, so the last pose written is already the
    // hidden one.
    if (elapsed - delay < duration) return;
    playing = false;
    if (destroyWhenDone) GetObject().GetScene().Destroy(&GetObject());
}

void WorldPopup::FollowWith(Canvas& canvas) const {
    canvas.mode = CanvasMode::WORLD_FOLLOW;
    canvas.followSize = size;
    canvas.worldOffset = worldOffset;
    canvas.sortOrder = sortOrder;
    canvas.keepInside = keepInside;
    canvas.keepClear = keepClear;
    canvas.insideMargin = edgeMargin;
    canvas.insideReach = Reach();
}

void WorldPopup::MakeLabel() {
    Object* child = GetObject().GetScene().CreateObject("Label", &GetObject());
    auto* rect = child->AddComponent<RectTransform>();
    rect->SetSpec({{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
    Text* made = child->AddComponent<Text>();
    made->font = font;
    made->alignH = TextAlignH::CENTER;
    made->alignV = TextAlignV::MIDDLE;
    made->wrap = false;
    label.Reset(made);
}

// Needs a label: it is dereferenced unchecked, which holds because Awake calls this straight after
// MakeLabel.
void WorldPopup::StyleLabel() {
    label->fontSize = fontSize;
    label->color = colour;
    label->effect = outline ? TextEffect::OUTLINE : TextEffect::NONE;
    label->effectColor = outlineColour;
    label->effectDistance = outlineDistance;
}

void WorldPopup::Show(const WorldPopupPose& pose) {
    if (!label) return;
    Object& shown = label->GetObject();
    // Overwrites the whole local position, so an offset a template gave its label is lost.
    shown.SetLocalPosition({0.0f, pose.rise, 0.0f});
    shown.SetLocalScale({pose.scale, pose.scale, 1.0f});
    label->alpha = pose.alpha;
}

}  // namespace engine
