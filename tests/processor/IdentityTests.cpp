#include "processor/PluginIdentity.h"

#include <gtest/gtest.h>

#include <string>

TEST(IdentityTest, FourCharacterCodesHaveTheFirstCharacterInTheTopByte)
{
    EXPECT_EQ(PluginIdentity::manufacturerCode, 0x4B776175u); // Kwau
    EXPECT_EQ(PluginIdentity::pluginCode, 0x5A526473u);       // ZRds
    EXPECT_EQ(PluginIdentity::versionCode, 0x10000);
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
