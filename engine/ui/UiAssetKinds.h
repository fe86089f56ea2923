#pragma once

namespace engine {

class ResourceStore;

// The resource store's kinds for UI assets, so templates can name them in asset fields:
//   "sprite"    ".json" (an atlas sidecar, its texture loaded as "image") or ".png" (one picture, one
//               sprite named after the file)            -> SpriteAtlas
//   "image"     ".png"                                  -> Image
//   "font"      ".ttf"                                  -> UiFont
//   "animation" ".anim.json"                            -> UiAnimation
class UiAssetKinds {
public:
    // Once per store, before templates with UI widgets are loaded from it. False when a kind of that
    // name was already registered (logged by the store); the others are still added.
    static bool Register(ResourceStore& store);
};

}  // namespace engine
