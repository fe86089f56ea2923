/*
 * Keeps a device copy of a Texture for the current context and sends the pixels again only when
 * the texture's version differs from the one its slot recorded. Resident is the path for drawing:
 * it finds the slot, creates or refreshes the copy, then applies sampling, so a changed filter or
 * wrap costs no pixel upload. Upload replaces the base level and ends in ApplySampling, which
 * builds mipmaps on demand. Both can rebind the active unit's 2D texture, so Bind has to follow
 * Resident.
 */
#include "engine/render/gl/GlTexture.h"

#include <epoxy/gl.h>

#include "engine/render/gl/GlContext.h"

namespace engine {

// Needs a current context. It is remembered because a GL id means nothing outside the context that
// issued it, and the destructor may run while another one is current.
GlTexture::GlTexture() {
    context = GlContext::Current();
    glGenTextures(1, &id);
}

const GlTexture& GlTexture::Resident(const Texture& texture) {
    GpuSlot::Copy& slot = texture.Gpu().For(GlContext::Current(), &GlContext::IsLive);
    if (!slot.IsCurrent(texture.Version())) {
        if (!slot.resource) slot.resource = std::make_unique<GlTexture>();
        static_cast<GlTexture&>(*slot.resource).Upload(texture);
        // Recorded after the upload, so the next call with an unchanged version goes straight to
        // sampling.
        slot.uploadedVersion = texture.Version();
    }
    auto& device = static_cast<GlTexture&>(*slot.resource);
    device.ApplySampling(texture.filter, texture.wrap, texture.mipmaps);
    return device;
}

GlTexture::~GlTexture() { GlContext::Release(context, GlContext::Kind::TEXTURE, id); }

void GlTexture::Upload(const Texture& texture) {
    Upload(texture.Pixels(), texture.filter, texture.wrap, texture.mipmaps);
}

void GlTexture::Upload(const Bitmap& pixels, TextureFilter newFilter, TextureWrap newWrap, bool newMipmaps) {
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed, while GL assumes 4-byte alignment by default: a coverage row 5
    // pixels wide would be read as 8 bytes and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (pixels.IsEmpty()) {
        // A missing picture samples as white so the material's colour still shows.
        const unsigned char white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else if (pixels.IsCoverage()) {
        // Sampled as (coverage, 0, 0, 1); the UI shader turns that into white with that alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, pixels.width, pixels.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.pixels.data());
    }
    // Only level 0 was replaced. Smaller levels from an earlier upload still show the old pixels,
    // so they must count as absent.
    hasMipmaps = false;
    mipmaps = !newMipmaps;  // forces ApplySampling to set every parameter
    ApplySampling(newFilter, newWrap, newMipmaps);
}

void GlTexture::ApplySampling(TextureFilter newFilter, TextureWrap newWrap, bool newMipmaps) {
    if (newFilter == filter && newWrap == wrap && newMipmaps == mipmaps) return;
    filter = newFilter;
    wrap = newWrap;
    mipmaps = newMipmaps;
    glBindTexture(GL_TEXTURE_2D, id);
    // Built at most once per upload: switching mipmaps off and on again reuses the levels already
    // there.
    if (mipmaps && !hasMipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        hasMipmaps = true;
    }
    bool linear = filter == TextureFilter::LINEAR;
    // Only minification can use mipmaps; GL accepts no mipmap mode for magnification. LINEAR with
    // mipmaps blends between levels, and without them it must not name a mipmap mode, or the
    // texture is incomplete.
    GLint minFilter =
        mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    GLint mode = wrap == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// `unit` counts from 0 and is the number a sampler uniform takes. That unit stays active
// afterwards.
void GlTexture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace engine
