/*
 * Checks the identifiers the plug-in gives hosts: four-character codes packed with the first
 * character in the top byte, a numeric version code derived from the version text, and the VST3
 * class-id texts for the processor and the controller.
 */
#include "processor/PluginIdentity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(IdentityTest, FourCharacterCodesHaveTheFirstCharacterInTheTopByte)
{
    EXPECT_EQ(PluginIdentity::fourCharCode("Kwau"), 0x4B776175u);
    EXPECT_EQ(PluginIdentity::fourCharCode("ZRds"), 0x5A526473u);
    // Bytes above 0x7F must be read unsigned; if sign-extended, 0xff would spill into the bytes
    // above it.
    EXPECT_EQ(PluginIdentity::fourCharCode("\xff\x01\x80\x61"), 0xFF018061u) << "bytes, unsigned";
}

TEST(IdentityTest, VersionCodeIsMajorMinorPatchOfTheVersionText)
{
    int major = -1, minor = -1, patch = -1;
    char end = 0;
    // sscanf returns 3 only when the text is exactly three dotted integers: any trailing character
    // also fills end and makes the count 4.
    ASSERT_EQ(
        std::sscanf(PluginIdentity::versionString, "%d.%d.%d%c", &major, &minor, &patch, &end), 3);
    // Major, minor and patch take one byte each below the major, so a version of 1.2.3 gives 65536
    // + 512 + 3 = 66051.
    EXPECT_EQ(PluginIdentity::versionCode, major * 65536 + minor * 256 + patch);
}

TEST(IdentityTest, Vst3ClassIdTextsFollowFromTheVst2Id)
{
    // "VST" / "VSE", the plug-in code ZRds, then "zor551" and three zero bytes.
    EXPECT_STREQ(PluginIdentity::vst3ClassIdText(false), "5653545A5264737A6F72353531000000");
    EXPECT_STREQ(PluginIdentity::vst3ClassIdText(true), "5653455A5264737A6F72353531000000");
}

TEST(IdentityTest, Vst3ClassIdTextsDifferOnlyInTheirFifthAndSixthDigits)
{
    const std::string processorId = PluginIdentity::vst3ClassIdText(false);
    const std::string controllerId = PluginIdentity::vst3ClassIdText(true);
    // 32 hex digits make the 16 bytes of a class id.
    ASSERT_EQ(processorId.size(), 32u);
    ASSERT_EQ(controllerId.size(), 32u);
    EXPECT_EQ(processorId.substr(4, 2), "54");
    EXPECT_EQ(controllerId.substr(4, 2), "45");
    EXPECT_EQ(processorId.substr(0, 4), controllerId.substr(0, 4));
    EXPECT_EQ(processorId.substr(6), controllerId.substr(6));
    for (const auto& id : {processorId, controllerId})
    {
        EXPECT_EQ(id.substr(6, 8), "5A526473");
        EXPECT_EQ(id.substr(14), "7A6F72353531000000");
    }
}
