/*
 * Checks how images are decoded from PNG bytes, built from raw pixels, read from files and
 * converted for the renderer. Input comes either from EncodePng, which writes a PNG in memory from
 * known pixels, or from fixture files. An Image keeps its top row first with four bytes a pixel,
 * while the Bitmap made from it starts at the bottom row. Input that cannot be used must give an
 * empty image and a logged warning.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include "engine/core/Log.h"

#include "engine/ui/Image.h"

namespace engine {
namespace {

const std::string DATA = SALVO_TEST_DATA "/ui/";

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> png;
    // The writer takes a plain function pointer, so the lambda cannot capture and receives the
    // vector through the context argument. It appends, so the result is right however many pieces
    // the data arrives in. The last argument is the row stride, with no padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, width, height, channels, pixels.data(), width * channels);
    return png;
}

TEST(UiImageTest, DecodesPngToRgbaWithTopRowFirst) {
    const std::vector<std::uint8_t> pixels = {
        255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,    // top row
        10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,  // bottom row
    };
    LogCapture log;
    const Image image = Image::Decode(EncodePng(3, 2, 4, pixels), "two rows");
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    // The third pixel is blue with alpha 0. Its colour has to survive, so decoding may not
    // multiply by alpha or clear transparent pixels.
    EXPECT_EQ(image.Pixels(), pixels);
    EXPECT_EQ(image.PixelAt(1, 0), glm::u8vec4(0, 255, 0, 128));
    EXPECT_EQ(image.PixelAt(2, 1), glm::u8vec4(90, 100, 110, 120));
    // Column 3 is just past a width of 3: reading outside the image gives transparent black.
    EXPECT_EQ(image.PixelAt(3, 0), glm::u8vec4(0, 0, 0, 0));
    EXPECT_NE(image.Id(), 0u);
}

TEST(UiImageTest, ExpandsGreyAlphaToRgba) {
    const Image image = Image::Decode(EncodePng(1, 1, 2, {128, 64}), "grey");
    ASSERT_FALSE(image.Empty());
    // The single grey value is copied to red, green and blue, and the second channel becomes
    // alpha.
    EXPECT_EQ(image.PixelAt(0, 0), glm::u8vec4(128, 128, 128, 64));
}

TEST(UiImageTest, BadBytesGiveAnEmptyImageAndOneWarning) {
    const std::vector<std::uint8_t> png = EncodePng(4, 4, 4, std::vector<std::uint8_t>(64, 200));
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // Byte 16 follows the 8 byte signature and the chunk's 4 byte length and 4 byte type. The
    // width is stored high byte first, so 4 becomes 0x7F000004.
    std::vector<std::uint8_t> hugeHeader = png;
    hugeHeader[16] = 0x7F;  // width field of the IHDR chunk: about two billion pixels
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
        {"huge", hugeHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const Image image = Image::Decode(c.bytes, c.name);
        EXPECT_TRUE(image.Empty());
        EXPECT_EQ(image.Id(), 0u);
        EXPECT_TRUE(image.Pixels().empty());
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
        // Together with the count above, this shows that the only warning is the one naming the
        // source.
        EXPECT_EQ(log.Count(LogLevel::WARNING, c.name), 1);
    }
}

TEST(UiImageTest, FromPixelsRefusesAWrongByteCount) {
    LogCapture log;
    // 2 x 2 pixels of four bytes need 16, so 15 is one short.
    EXPECT_TRUE(Image::FromPixels(2, 2, std::vector<std::uint8_t>(15), "short").Empty());
    // Here the byte count does match, 0 x 2 x 4 = 0, and the image is refused for its empty side.
    EXPECT_TRUE(Image::FromPixels(0, 2, {}, "zero").Empty());
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2);
    EXPECT_FALSE(Image::FromPixels(2, 2, std::vector<std::uint8_t>(16), "right").Empty());
}

TEST(UiImageTest, LoadsTheAtlasFixtureFile) {
    const Image image = Image::LoadFile(DATA + "TestAtlas.png");
    ASSERT_EQ(image.Width(), 64);
    ASSERT_EQ(image.Height(), 32);
    EXPECT_EQ(image.PixelAt(0, 0), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(image.PixelAt(8, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(image.PixelAt(20, 12), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(image.PixelAt(0, 31), glm::u8vec4(0, 0, 0, 0));
}

TEST(UiImageTest, MissingOrUnreadableFilesWarnWithTheirPath) {
    for (const char* file : {"NoSuchImage.png", "NotAnImage.png"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        EXPECT_TRUE(Image::LoadFile(DATA + file).Empty());
        EXPECT_EQ(log.Count(LogLevel::WARNING, file), 1);
    }
}

TEST(UiImageTest, BitmapForTheRendererHasTheBottomRowFirst) {
    const Image image = Image::LoadFile(DATA + "TestAtlas.png");
    const Bitmap bitmap = image.ToBitmap();
    ASSERT_EQ(bitmap.width, 64);
    ASSERT_EQ(bitmap.height, 32);
    // Row y from the top is row 31 - y from the bottom in an image 32 high, so (20, 12) is looked
    // up at row 19.
    for (const glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(8, 0), glm::ivec2(20, 12), glm::ivec2(40, 20)})
        EXPECT_EQ(bitmap.At(p.x, 31 - p.y), image.PixelAt(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_TRUE(Image().ToBitmap().IsEmpty());
}

TEST(UiImageTest, EachLoadGetsItsOwnIdAndCopiesShareIt) {
    const Image a = Image::LoadFile(DATA + "TestAtlas.png");
    const Image b = Image::LoadFile(DATA + "TestAtlas.png");
    const Image copy = a;
    // An id stands for one load, not for the content: the same file read twice gives two ids.
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_EQ(copy.Id(), a.Id());
}

}  // namespace
}  // namespace engine
