#pragma once
#include "engine/render/GpuResource.h"
#include "engine/render/Texture.h"

namespace engine {

// A 2D RGBA8 texture on the device, made from a Texture's pixels and sampling settings.
class GlTexture : public GpuResource {
public:
    GlTexture();
    ~GlTexture() override;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // The device copy of `texture`, made or refreshed when the texture changed since its upload,
    // with the texture's current sampling applied.
    static const GlTexture& Resident(const Texture& texture);

    void Upload(const Texture& texture);
    void Upload(const Bitmap& pixels, TextureFilter filter, TextureWrap wrap, bool mipmaps);
    // Re-applies sampling when the source's settings changed since the upload.
    void ApplySampling(TextureFilter filter, TextureWrap wrap, bool mipmaps);
    void Bind(int unit) const;
    unsigned Id() const { return id; }

private:
    unsigned id = 0;
    TextureFilter filter = TextureFilter::LINEAR;
    TextureWrap wrap = TextureWrap::REPEAT;
    bool mipmaps = false;
    bool hasMipmaps = false;
};

}  // namespace engine
