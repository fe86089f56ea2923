/*
 * Checks that a bitmap keeps its pixels and its orientation through filling, editing, flipping,
 * saving as PNG and decoding. Row 0 is the bottom row in memory but the last row in a file, so
 * saving and decoding each have to turn the picture over. The round trips go through files in the
 * temporary directory, while failures are observed through a LogCapture that must exist before the
 * call that warns.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"

namespace engine {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GL hands frames over bottom row first; image files store the top row first.
TEST(BitmapTest, SavePngWritesTheTopRowFirstAndDecodeReadsItBack) {
    Bitmap frame = Bitmap::Filled(3, 2, {0, 0, 255, 255});
    for (int x = 0; x < 3; ++x) frame.Set(x, 0, {255, 0, 0, 255});  // bottom row red
    std::string path = (std::filesystem::temp_directory_path() / "salvo_bitmap_test.png").string();
    ASSERT_TRUE(frame.SavePng(path));

    int w = 0, h = 0, n = 0;
    // stb_image keeps this flag per thread, so it is switched off here to see the rows in stored
    // order whatever an earlier load set.
    stbi_set_flip_vertically_on_load_thread(0);
    stbi_uc* raw = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw[0], 0);  // first stored row is the top: blue
    EXPECT_EQ(raw[2], 255);
    // Skips one row of 3 pixels at 4 bytes each, so index 12 is the red byte of the second row's
    // first pixel.
    EXPECT_EQ(raw[3 * 4 * 1], 255);  // second stored row: red
    stbi_image_free(raw);

    std::vector<std::uint8_t> bytes = ReadFile(path);
    Bitmap back = Bitmap::Decode(bytes, path);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.At(1, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(back.At(1, 1), glm::u8vec4(0, 0, 255, 255));
    std::filesystem::remove(path);
}

TEST(BitmapTest, UnreadableBytesWarnAndGiveAnEmptyBitmap) {
    LogCapture log;
    std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    Bitmap bitmap = Bitmap::Decode(junk, "Sprites/Broken");
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Sprites/Broken"), 1);
}

TEST(BitmapTest, SavingAnEmptyBitmapOrToABadPathWarns) {
    // Each of the two refused saves must warn once, which gives the count of 2.
    LogCapture log;
    EXPECT_FALSE(Bitmap{}.SavePng("/tmp/never.png"));
    EXPECT_FALSE(Bitmap::Filled(1, 1, glm::u8vec4(9)).SavePng("/no/such/folder/x.png"));
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2);
}

TEST(BitmapTest, OutOfRangeReadsAreTransparentAndWritesIgnored) {
    Bitmap b = Bitmap::Filled(2, 2, glm::u8vec4(7));
    // Column 5 lies outside a 2 by 2 picture; in row order it would be index 5 of only 4 pixels.
    b.Set(5, 0, glm::u8vec4(1));
    EXPECT_EQ(b.At(-1, 0), glm::u8vec4(0));
    EXPECT_EQ(b.At(1, 1), glm::u8vec4(7));
}

// A coverage picture (glyph atlases) holds one byte a pixel and reads, flips and saves as white with
// that alpha.
TEST(BitmapTest, CoverageReadsAsWhiteWithAlphaThroughFlipAndSave) {
    // Height 1 has nothing to swap, 2 swaps its only pair, and 3 has a middle row that must stay
    // where it is.
    for (int height : {1, 2, 3}) {
        SCOPED_TRACE(height);
        Bitmap b;
        b.width = 2;
        b.height = height;
        b.channels = 1;
        b.pixels.assign(static_cast<std::size_t>(2 * height), 0);
        b.Set(1, 0, {10, 20, 30, 200});  // bottom row: only the alpha is kept
        EXPECT_EQ(b.At(1, 0), glm::u8vec4(255, 255, 255, 200));
        EXPECT_EQ(b.At(0, 0), glm::u8vec4(255, 255, 255, 0));

        Bitmap flipped = b;
        flipped.FlipRows();
        EXPECT_EQ(flipped.At(1, height - 1).w, 200) << "the bottom row went to the top";
        EXPECT_EQ(flipped.pixels.size(), b.pixels.size());
        flipped.FlipRows();
        EXPECT_EQ(flipped.pixels, b.pixels) << "flipping twice gives the picture back";

        const Bitmap rgba = b.ToRgba();
        EXPECT_FALSE(rgba.IsCoverage());
        // One coverage byte becomes four, so at height 3 the 6 bytes grow to 24.
        ASSERT_EQ(rgba.pixels.size(), b.pixels.size() * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(rgba.At(x, y), b.At(x, y)) << x << "," << y;

        const std::string path = (std::filesystem::temp_directory_path() / "salvo_coverage_test.png").string();
        ASSERT_TRUE(b.SavePng(path));
        const Bitmap back = Bitmap::Decode(ReadFile(path), path);
        EXPECT_EQ(back.pixels, rgba.pixels) << "saved as the RGBA it stands for";
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace engine
