/*
 * Teaches a resource store to turn file bytes into pictures, sprite atlases, fonts and animations.
 * Register ties each kind name and its extensions to a parser that returns the finished object, or
 * null with the reason in the source's error. A sprite described by JSON loads its picture through
 * the same store as an "image", so that kind has to be registered there too.
 */
#include "engine/ui/UiAssetKinds.h"

#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/ResourceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/text/UiFont.h"

namespace engine {
namespace {

// The span only borrows the text, which must outlive it.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string LastSegment(const std::string& path) {
    // "UI/Sprites/Menu" gives "Menu"; a path without a slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<SpriteAtlas> ParseSprite(AssetSource& source) {
    if (source.file.extension() == ".png") {
        const Image image = Image::Decode(Bytes(source.bytes), source.path);
        if (image.Empty()) {
            source.error = "not a readable picture";
            return nullptr;
        }
        // A lone picture gets a sidecar made in memory, so it takes the same route through
        // FromJson and SetTexture as a real atlas. A 64 by 32 picture yields one sprite with rect
        // [0, 0, 64, 32].
        nlohmann::json sidecar;
        sidecar["sprites"] = {{{"name", LastSegment(source.path)}, {"rect", {0, 0, image.Width(), image.Height()}}}};
        auto atlas = std::make_shared<SpriteAtlas>(SpriteAtlas::FromJson(sidecar.dump(), source.path));
        atlas->SetTexture(image);
        return atlas;
    }
    auto atlas = std::make_shared<SpriteAtlas>(SpriteAtlas::FromJson(source.bytes, source.path));
    // A missing picture has been logged by the store; the atlas keeps its sprites and draws nothing.
    // The atlas copies the picture into its texture: the decoded picture is not kept besides.
    auto picture = source.store.LoadOnce<Image>("image", atlas->TexturePath());
    atlas->SetTexture(picture ? *picture : Image{});
    return atlas;
}

}  // namespace

bool UiAssetKinds::Register(ResourceStore& store) {
    bool ok = store.RegisterKind<Image>("image", {".png"}, [](AssetSource& source) -> std::shared_ptr<Image> {
        Image image = Image::Decode(Bytes(source.bytes), source.path);
        if (image.Empty()) {
            source.error = "not a readable picture";
            return nullptr;
        }
        return std::make_shared<Image>(std::move(image));
    });
    // The call stands before "&& ok" so that it runs even after an earlier kind failed; the other
    // order would skip it.
    ok = store.RegisterKind<SpriteAtlas>("sprite", {".json", ".png"}, ParseSprite) && ok;
    ok = store.RegisterKind<UiFont>("font", {".ttf"}, [](AssetSource& source) {
        std::vector<std::uint8_t> ttf(source.bytes.begin(), source.bytes.end());
        return UiFont::FromBytes(std::move(ttf), source.path, source.error);
    }) && ok;
    ok = store.RegisterKind<UiAnimation>("animation", {".anim.json"}, [](AssetSource& source) {
        return UiAnimation::FromJson(source.bytes, source.path, source.error);
    }) && ok;
    return ok;
}

}  // namespace engine
