// Checks the committed editor images: each decodes, has the size the editor's layout relies on
// and the PNG colour type it is embedded with (RGBA for the controls, RGB for the opaque
// panel halves), and the pictures keep the properties the controls are drawn with.

#include "../ArtworkLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
// PNG colour type codes from the IHDR header: 2 is truecolour, 6 is truecolour with alpha.
constexpr int rgbColourType = 2;
constexpr int rgbaColourType = 6;

struct ExpectedImage
{
    const char* name;
    int width;
    int height;
    int colourType;
};

// Thirteen files; layer 2 of each knob is the shading layer and layer 3 the only one that may
// differ between the two knobs.
const ExpectedImage expectedImages[]{
    {"yellow_knob_layer0.png", 200, 200, rgbaColourType},
    {"yellow_knob_layer1.png", 200, 200, rgbaColourType},
    {"yellow_knob_layer2.png", 200, 200, rgbaColourType},
    {"yellow_knob_layer3.png", 200, 200, rgbaColourType},
    {"black_knob_layer0.png", 200, 200, rgbaColourType},
    {"black_knob_layer1.png", 200, 200, rgbaColourType},
    {"black_knob_layer2.png", 200, 200, rgbaColourType},
    {"black_knob_layer3.png", 200, 200, rgbaColourType},
    {"button_off.png", 70, 80, rgbaColourType},
    {"button_on.png", 70, 80, rgbaColourType},
    {"led.png", 40, 40, rgbaColourType},
    {"left_panel.png", 300, 1050, rgbColourType},
    {"right_panel.png", 300, 1050, rgbColourType},
};

juce::File resourceFile(const juce::String& name)
{
    return juce::File(ZOR551_RESOURCES_DIR).getChildFile(name);
}

// The load result is not checked; callers check the size or compare the bytes instead.
juce::MemoryBlock fileBytes(const juce::String& name)
{
    juce::MemoryBlock bytes;
    resourceFile(name).loadFileAsData(bytes);
    return bytes;
}

// Gives an invalid Image if the file cannot be read or decoded, which the tests check with
// isValid.
juce::Image decode(const juce::String& name)
{
    juce::FileInputStream stream(resourceFile(name));
    return juce::PNGImageFormat().decodeImage(stream);
}

// Reads four bytes as a big-endian number; bytes 00 00 01 2c give 300. The uint8 cast keeps bytes
// of 0x80 and above from turning negative before the shift.
juce::uint32 bigEndian32(const juce::MemoryBlock& bytes, size_t offset)
{
    juce::uint32 value = 0;

    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (juce::uint8)bytes[offset + i];

    return value;
}

class ArtworkFileTest : public testing::TestWithParam<ExpectedImage>
{
};

// 33 bytes is the 8-byte signature plus the whole IHDR chunk: a 4-byte length, the type at 12, 13
// data bytes holding width at 16, height at 20, bit depth at 24 and colour type at 25, then a
// 4-byte CRC.
TEST_P(ArtworkFileTest, HeaderDeclaresSizeAndColourType)
{
    const auto& expected = GetParam();
    const auto bytes = fileBytes(expected.name);
    ASSERT_GE(bytes.getSize(), 33u) << expected.name;

    const juce::uint8 signature[]{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(0, std::memcmp(bytes.getData(), signature, sizeof(signature)));
    EXPECT_EQ(0, std::memcmp(bytes.begin() + 12, "IHDR", 4));
    EXPECT_EQ((juce::uint32)expected.width, bigEndian32(bytes, 16));
    EXPECT_EQ((juce::uint32)expected.height, bigEndian32(bytes, 20));
    EXPECT_EQ(8, (juce::uint8)bytes[24]);
    EXPECT_EQ(expected.colourType, (juce::uint8)bytes[25]);
}

TEST_P(ArtworkFileTest, DecodesAtItsSize)
{
    const auto& expected = GetParam();
    const auto image = decode(expected.name);
    ASSERT_TRUE(image.isValid()) << expected.name;
    EXPECT_EQ(expected.width, image.getWidth());
    EXPECT_EQ(expected.height, image.getHeight());
    // Only the RGBA files may decode with an alpha channel.
    EXPECT_EQ(expected.colourType == rgbaColourType, image.hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(Resources, ArtworkFileTest, testing::ValuesIn(expectedImages),
                         [](const auto& info)
                         {
                             // Test parameter names may not contain dots, so "led.png" becomes
                             // "led_png".
                             return juce::File::createLegalFileName(info.param.name)
                                 .replaceCharacter('.', '_')
                                 .toStdString();
                         });

// Layers 0 to 2 must be byte-for-byte identical for both colours, while the layer 3 files must
// differ.
TEST(ArtworkPictures, BothKnobsShareBodyGripAndShading)
{
    for (int layer = 0; layer < 3; ++layer)
    {
        const auto suffix = "_knob_layer" + juce::String(layer) + ".png";
        EXPECT_EQ(fileBytes("yellow" + suffix), fileBytes("black" + suffix)) << layer;
    }
    EXPECT_NE(fileBytes("yellow_knob_layer3.png"), fileBytes("black_knob_layer3.png"));
}

// Every pixel must be partly transparent so the shading only tints what lies under it, and more
// than 10 000 of the 40 000 pixels must carry some alpha.
TEST(ArtworkPictures, ShadingLayerHasNoOpaquePixel)
{
    const auto shading = decode("yellow_knob_layer2.png");
    ASSERT_TRUE(shading.isValid());
    int covered = 0;

    for (int y = 0; y < shading.getHeight(); ++y)
        for (int x = 0; x < shading.getWidth(); ++x)
        {
            const auto alpha = shading.getPixelAt(x, y).getAlpha();
            ASSERT_LT(alpha, 255) << x << ", " << y;
            covered += alpha > 0 ? 1 : 0;
        }

    EXPECT_GT(covered, 10000);
}

TEST(ArtworkPictures, LedIsLitInTheMiddleAndClearAtTheCorners)
{
    const auto led = decode("led.png");
    ASSERT_TRUE(led.isValid());

    // Points within 8 px of the centre at (20, 20) must be opaque and redder than green.
    for (const auto& [x, y] :
         {std::pair{20, 20}, std::pair{15, 20}, std::pair{25, 25}, std::pair{20, 28}})
    {
        const auto pixel = led.getPixelAt(x, y);
        EXPECT_EQ(255, pixel.getAlpha()) << x << ", " << y;
        EXPECT_GT(pixel.getRed(), pixel.getGreen()) << x << ", " << y;
    }

    // The corners lie about 28 px from the centre, outside the glow, and must be fully clear.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 39}, std::pair{39, 39}})
        EXPECT_EQ(0, led.getPixelAt(x, y).getAlpha()) << x << ", " << y;
}
// The colour of the whole panel (both halves side by side, at twice the editor's size) at an
// editor point.
class PanelUnderControls : public testing::Test
{
protected:
    juce::Colour panelAt(juce::Point<float> panelPoint) const
    {
        // Pixel centres sit at half-integer points, so 10.5 maps to pixel 10; a point at x 300.5
        // lands in the right half at column 0.
        const int x = juce::roundToInt(panelPoint.x - 0.5f);
        const int y = juce::roundToInt(panelPoint.y - 0.5f);
        const int half = x < ArtworkLayout::panelHalfWidth ? 0 : 1;
        return halves[half].getPixelAt(x - half * ArtworkLayout::panelHalfWidth, y);
    }

    // Both halves are decoded again for each test that uses this fixture.
    const juce::Image halves[2]{decode("left_panel.png"), decode("right_panel.png")};
};

TEST_F(PanelUnderControls, EveryLedHasADarkRedMarkUnderIt)
{
    // Every LED on the panel: the meter, the listen row, and the IN and HF LEDs.
    std::vector<ArtworkLayout::Box> leds(ArtworkLayout::meterLeds.begin(),
                                         ArtworkLayout::meterLeds.end());
    leds.insert(leds.end(), ArtworkLayout::listenLeds.begin(), ArtworkLayout::listenLeds.end());
    leds.push_back(ArtworkLayout::inLed);
    leds.push_back(ArtworkLayout::hfLed);

    for (const auto& led : leds)
    {
        const auto mark = panelAt(ArtworkLayout::panelCentre(led));
        // Dark red: red more than twice green, yet below 140.
        EXPECT_GT(mark.getRed(), 2 * mark.getGreen()) << led.toString();
        EXPECT_LT(mark.getRed(), 140) << led.toString();
    }
}

TEST_F(PanelUnderControls, EveryPushButtonSitsOverAHole)
{
    for (const auto& button :
         {ArtworkLayout::inButton, ArtworkLayout::hfButton, ArtworkLayout::listenButtons[0],
          ArtworkLayout::listenButtons[1], ArtworkLayout::listenButtons[2]})
    {
        const auto centre = ArtworkLayout::buttonCentre(button);

        // Besides the centre, points 25 px left, right and above are sampled, so the dark hole
        // must reach past 25 px there; the point below is left out, since drawButtonHole's outer
        // ring lightens towards the bottom.
        for (const auto& offset : {juce::Point<float>(0, 0), juce::Point<float>(-25, 0),
                                   juce::Point<float>(25, 0), juce::Point<float>(0, -25)})
        {
            const auto hole = panelAt(centre + offset);
            EXPECT_LT(hole.getBrightness(), 0.1f) << button.toString() << " " << offset.toString();
        }
    }
}
} // namespace
