// Picture files from the asset folder may be hostile: the one PNG decoder behind textures and UI
// sprites must refuse them with a warning, never crash or allocate for a size the header only claims.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ResourceStore.h"
#include "engine/render/Bitmap.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Texture.h"
#include "engine/render/assets/RenderAssetKinds.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiAssetKinds.h"

namespace engine {
namespace {

// SALVO_TEST_DATA has to be a string literal, because it is joined to "/images" by the
// concatenation of adjacent literals.
const std::string IMAGES = SALVO_TEST_DATA "/images";

// A file that cannot be opened gives an empty vector rather than an error here, so a missing
// fixture shows up later, as a decoder refusal or a size mismatch.
std::vector<std::uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(IMAGES + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG signature and an IHDR chunk claiming width x height RGBA, with nothing after it.
std::vector<std::uint8_t> HeaderOnly(std::uint32_t width, std::uint32_t height) {
    // After the eight signature bytes comes the IHDR chunk's length, 13, as a big-endian 32-bit
    // number, and then its type.
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG integers are big-endian, so the top byte goes first: 8192 (0x2000) becomes 0, 0, 0x20,
    // 0.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace at 0. The last
    // four zeros stand where the chunk's CRC belongs and are not computed, so the size tests rely
    // on ReadHeader accepting a header whatever its CRC.
    for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
    return bytes;
}

// A well-formed picture in another format: stb_image could read a BMP, so the refusal has to come
// from a check for PNG itself.
std::vector<std::uint8_t> EncodeBmp() {
    std::vector<std::uint8_t> out;
    const std::uint8_t pixels[4 * 4] = {};
    // The writer may call back several times with pieces of the file, so each piece is appended.
    // The lambda must stay captureless to convert to stb's C function pointer, which is why the
    // vector travels through the context argument.
    stbi_write_bmp_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(context)->insert(
                static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
        },
        &out, 2, 2, 4, pixels);
    return out;
}

TEST(PngDecoderTest, DecodesRgbaTopRowFirst) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string problem;
    ASSERT_TRUE(PngDecoder::Decode(ReadFile("Tiny.png"), w, h, rgba, problem)) << problem;
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // Red and green form the top row, blue and white the bottom one, so a flipped or mirrored
    // result cannot match.
    EXPECT_EQ(rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST(PngDecoderTest, RefusesHostileFilesWithAReason) {
    // The reason is matched as a substring, so the rest of a message may change freely. 8192 x
    // 4096 keeps both sides within the limit and is refused for its 33,554,432 pixels alone.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "no data"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG"},
        {"bmp", EncodeBmp(), "not a PNG"},
        {"signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "IHDR"},
        {"zero width", HeaderOnly(0, 16), "no pixels"},
        {"16000 a side", ReadFile("Huge.png"), "exceeds 8192 a side"},
        {"too many pixels", HeaderOnly(8192, 4096), "pixels"},
        {"two billion wide", HeaderOnly(0x7FFFFFFF, 1), "a side"},
        {"corrupt data", ReadFile("Corrupt.png"), "corrupt PNG"},
        {"2x2 inflating to 16 MB", ReadFile("Bomb.png"), "does not inflate to a 2x2 picture"},
        // Found by fuzzing: stb grew a buffer to a chunk's claimed length (2 GB) before reading it.
        {"chunk longer than the file", ReadFile("ChunkPastTheEnd.png"), "runs past the end of the file"},
        {"chunk header cut short", ReadFile("ChunkPastTheEnd2.png"), "runs past the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start with values no refusal may leave behind, which proves that a failed
        // Decode resets the size to 0 and empties the pixels instead of leaving them untouched.
        int w = -1, h = -1;
        std::vector<std::uint8_t> rgba(3);
        std::string problem;
        EXPECT_FALSE(PngDecoder::Decode(c.bytes, w, h, rgba, problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_TRUE(rgba.empty());
    }
}

// Each limit is tested at its edge. 8192 x 2048 and 4096 x 4096 both come to 16,777,216 pixels and
// must pass.
TEST(PngDecoderTest, SizeLimitsAreInclusive) {
    PngDecoder::Header header;
    std::string problem;
    EXPECT_TRUE(PngDecoder::ReadHeader(HeaderOnly(PngDecoder::MAX_SIDE, 2048), header, problem)) << problem;
    EXPECT_EQ(header.width, PngDecoder::MAX_SIDE);
    EXPECT_TRUE(PngDecoder::ReadHeader(HeaderOnly(4096, 4096), header, problem)) << problem;
    // Only 8193 pixels in all, so the side limit alone can refuse it.
    EXPECT_FALSE(PngDecoder::ReadHeader(HeaderOnly(PngDecoder::MAX_SIDE + 1, 1), header, problem));
    // Both sides are well below 8192, but the total is 16,781,312, one column of 4096 pixels too
    // many.
    EXPECT_FALSE(PngDecoder::ReadHeader(HeaderOnly(4097, 4096), header, problem));
}

// stb's failure reason is per thread and starts out null: a texture decoded on a fresh worker thread
// once crashed building a message from it.
TEST(PngDecoderTest, CorruptFileOnAFreshThreadWarnsInsteadOfCrashing) {
    const std::vector<std::uint8_t> corrupt = ReadFile("Corrupt.png");
    // A missing fixture would also decode to nothing with a warning, and the test would pass
    // without reaching the corrupt data, hence the size check.
    ASSERT_EQ(corrupt.size(), 60u);
    LogCapture log;
    bool bitmapEmpty = false, imageEmpty = false;
    // Each decode gets a thread of its own, since the first failure would already have set that
    // thread's reason. Joining before the flags are read keeps the access free of a data race.
    std::thread([&] { bitmapEmpty = Bitmap::Decode(corrupt, "Textures/Corrupt").IsEmpty(); }).join();
    std::thread([&] { imageEmpty = Image::Decode(corrupt, "Sprites/Corrupt").Empty(); }).join();
    EXPECT_TRUE(bitmapEmpty);
    EXPECT_TRUE(imageEmpty);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Textures/Corrupt"), 1);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Sprites/Corrupt"), 1);
}

// Textures and sprites are both loaded from the store, asynchronously on its workers as the game does.
TEST(PngDecoderTest, TextureAndSpriteKindsRefuseTheSameFiles) {
    ResourceStore store(IMAGES);
    RenderAssetKinds::Register(store);
    UiAssetKinds::Register(store);
    for (const char* name : {"Corrupt", "Huge"}) {
        SCOPED_TRACE(name);
        // A new capture for each name starts the counts at zero.
        LogCapture log;
        auto texture = store.LoadAsync<Texture>(name);
        auto sprite = store.LoadAsync<SpriteAtlas>("sprite", name);
        // The requests are checked only after the workers have finished and Pump has run on this
        // thread.
        store.WaitForWorkers();
        store.Pump();
        ASSERT_TRUE(texture->IsDone());
        ASSERT_TRUE(sprite->IsDone());
        EXPECT_EQ(texture->Asset(), nullptr);
        EXPECT_EQ(sprite->Asset(), nullptr);
        EXPECT_EQ(log.Count(LogLevel::WARNING, name), 4) << "the decoder's and the store's, for each kind\n"
                                                         << log.All();
    }
    // A good file loads through the same two kinds, so the nulls above come from the refusal and
    // not from a kind that was never registered.
    auto tiny = store.Load<Texture>("Tiny");
    ASSERT_NE(tiny, nullptr);
    auto sprite = store.Load<SpriteAtlas>("sprite", "Tiny");
    ASSERT_NE(sprite, nullptr);
}

}  // namespace
}  // namespace engine
