#pragma once

#include <cstdint>

// The plug-in's identity, fixed at build time. The format targets are built with the same
// values (formats/CMakeLists.txt); the tests compare what the built modules announce with
// these.
namespace PluginIdentity
{
/** A four-character code as a 32-bit integer, first character in the most significant byte. */
constexpr std::uint32_t fourCharCode(const char (&code)[5]) noexcept
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) |
           (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

constexpr const char* name = "ZOR551";
constexpr const char* description = "ZOR551";
constexpr const char* manufacturer = "Kwelaudio";
constexpr const char* website = "https://kwelaudio.example";
constexpr const char* email = "mailto:support@kwelaudio.example";
constexpr const char* lv2Uri = "https://kwelaudio.example/plugins/ZOR551";
constexpr const char* vst3Category = "Fx|Dynamics";
constexpr const char* versionString = "1.0.0";
constexpr int versionCode = 0x10000;
constexpr std::uint32_t manufacturerCode = fourCharCode("Kwau");
constexpr std::uint32_t pluginCode = fourCharCode("ZRds");

/** The 32 hexadecimal digits of the VST 3 class ID derived from the VST 2 unique ID: the
    prefix "VST" (processor) or "VSE" (controller), the plug-in code and the lower-cased name. */
const char* vst3ClassIdText(bool controller) noexcept;
} // namespace PluginIdentity
