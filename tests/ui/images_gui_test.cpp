/*
 * Checks the program's built-in pictures by making each one and looking at its pixels. A table
 * pairs each picture's maker with the edge length it must have, and one parameterised test runs
 * once per row: it builds the bitmap, compares the size, then converts it to an image to test the
 * corners and count the opaque pixels. Icons are turned into bitmaps first, so one test body
 * serves both kinds.
 */
#include "res/images.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {

struct ImageCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<wxBitmap()> make;
    int size;
};

void PrintTo(const ImageCase& image, std::ostream* out)
{
    *out << image.name;
}

wxBitmap BitmapOf(const wxIcon& icon)
{
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    return bitmap;
}

const ImageCase IMAGE_CASES[] = {
    {"ToolNew", ToolImageNew, 16},
    {"ToolOpen", ToolImageOpen, 16},
    {"ToolSave", ToolImageSave, 16},
    {"ToolUndo", ToolImageUndo, 16},
    {"ToolRedo", ToolImageRedo, 16},
    {"ToolRun", ToolImageRun, 16},
    {"ToolStop", ToolImageStop, 16},
    {"ToolAutoTransfer", ToolImageAutoTransfer, 16},
    {"WindowIcon", [] { return BitmapOf(WindowIcon()); }, 32},
    {"AboutIcon", [] { return BitmapOf(AboutIcon()); }, 48},
};

class ImageTest : public ::testing::TestWithParam<ImageCase>
{
};

// A broken colour table decodes to an invalid or wrongly sized bitmap, and a
// lost "None" entry paints the background solid; either would show as a
// missing or boxed picture on the tool bar or in the window list.
TEST_P(ImageTest, DecodesAtItsSizeWithTransparentBackground)
{
    const ImageCase& image = GetParam();
    const wxBitmap bitmap = image.make();
    ASSERT_TRUE(bitmap.IsOk());
    ASSERT_EQ(bitmap.GetWidth(), image.size);
    ASSERT_EQ(bitmap.GetHeight(), image.size);

    const wxImage pixels = bitmap.ConvertToImage();
    ASSERT_TRUE(pixels.IsOk());
    // Without a mask or alpha, IsTransparent is false for every pixel, so the test stops here, at
    // the cause.
    ASSERT_TRUE(pixels.HasMask() || pixels.HasAlpha());
    const int last = image.size - 1;
    EXPECT_TRUE(pixels.IsTransparent(0, 0));
    EXPECT_TRUE(pixels.IsTransparent(last, 0));
    EXPECT_TRUE(pixels.IsTransparent(0, last));
    EXPECT_TRUE(pixels.IsTransparent(last, last));

    int opaque = 0;
    for (int y = 0; y < pixels.GetHeight(); ++y)
        for (int x = 0; x < pixels.GetWidth(); ++x)
            if (!pixels.IsTransparent(x, y))
                ++opaque;
    // A 16 by 16 picture has 256 pixels, so more than 64 must be opaque.
    EXPECT_GT(opaque, image.size * image.size / 4) << "the picture itself is (nearly) empty";
}

INSTANTIATE_TEST_SUITE_P(AllImages, ImageTest, ::testing::ValuesIn(IMAGE_CASES),
                         [](const ::testing::TestParamInfo<ImageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
