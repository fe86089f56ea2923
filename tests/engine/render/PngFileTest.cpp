/*
 * Writes a small bitmap to a PNG file and reads it back through Bitmap::Decode, expecting the same
 * size and pixels, then makes writes fail and expects false and one warning with the reason. The
 * picture is 3 x 2 with two odd corners, so swapped sides or flipped rows cannot go unnoticed.
 */
#include "engine/backend/sdl/PngFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/core/Log.h"

namespace engine {
namespace {

Bitmap Picture() {
    Bitmap picture = Bitmap::Filled(3, 2, {10, 20, 30, 255});
    picture.Set(0, 0, {255, 0, 0, 255});  // bottom-left
    picture.Set(2, 1, {0, 0, 255, 128});  // top-right
    return picture;
}

TEST(PngFileTest, WrittenFileDecodesToTheSamePixels) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "salvo-pngfile.png";
    ASSERT_TRUE(PngFile::Write(Picture(), file.string()));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Bitmap back =
        Bitmap::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "back");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, Picture().pixels) << "rows come back in the same order";
    std::filesystem::remove(file);
}

// stb's own writer reports success as soon as it could open the file, whatever the writes did.
TEST(PngFileTest, EveryFailedWriteIsReportedWithItsReason) {
    struct Case {
        const char* path;
        const char* reason;
    };
    // On Linux /dev/full opens normally and fails when data is written, while the second path
    // already fails on opening, so both stages are covered.
    for (const Case& c : {Case{"/dev/full", "No space left"}, Case{"/nonexistent-folder/shot.png", "No such file"}}) {
        LogCapture log;
        EXPECT_FALSE(PngFile::Write(Picture(), c.path)) << c.path;
        EXPECT_EQ(log.Count(LogLevel::WARNING, c.reason), 1) << c.path << ": " << log.All();
    }
    LogCapture log;
    // An empty bitmap must be refused before the file is opened, or an empty file would be left
    // behind.
    EXPECT_FALSE(PngFile::Write(Bitmap{}, "/tmp/never-written.png"));
    EXPECT_EQ(log.Count(LogLevel::WARNING, "empty"), 1) << log.All();
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));
}

}  // namespace
}  // namespace engine
