#include "processor/PluginIdentity.h"

#include <juce_core/juce_core.h>
#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The built LV2 bundle's description read with lilv, as LV2 hosts read it: the plug-in class,
// the factory presets, and the parameters (LV2 properties) with their ranges and steps.

namespace
{
const juce::String lv2Core = "http://lv2plug.in/ns/lv2core#";
const juce::String rdfs = "http://www.w3.org/2000/01/rdf-schema#";

juce::String directoryUri(const char* path)
{
    return juce::URL(juce::File(path)).toString(false) + "/";
}

/** A lilv world holding only the LV2 core vocabulary and the built bundle. */
class Lv2World
{
public:
    Lv2World()
    {
        for (const auto* bundle : {ZOR551_LV2_CORE_BUNDLE, ZOR551_LV2_BUNDLE})
            lilv_world_load_bundle(world, uri(directoryUri(bundle)));
        // The core vocabulary's own description: the plug-in classes and their labels.
        lilv_world_load_resource(world, uri("http://lv2plug.in/ns/lv2core"));
        lilv_world_load_plugin_classes(world);
        plugin =
            lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri(PluginIdentity::lv2Uri));
        // The plug-in's own description (dsp.ttl), which lilv otherwise reads on first use.
        if (plugin != nullptr)
            lilv_world_load_resource(world, lilv_plugin_get_uri(plugin));
    }

    ~Lv2World()
    {
        for (auto* node : nodes)
            lilv_node_free(node);
        lilv_world_free(world);
    }

    /** A URI node that lives as long as the world. */
    const LilvNode* uri(const juce::String& text)
    {
        nodes.push_back(lilv_new_uri(world, text.toRawUTF8()));
        return nodes.back();
    }

    bool ask(const LilvNode* subject, const juce::String& predicate, const juce::String& object)
    {
        return lilv_world_ask(world, subject, uri(predicate), uri(object));
    }

    /** The one value of subject's predicate, as text ("(none)" when there is none). */
    juce::String valueOf(const LilvNode* subject, const juce::String& predicate)
    {
        auto* value = lilv_world_get(world, subject, uri(predicate), nullptr);
        if (value == nullptr)
            return "(none)";
        juce::String text(juce::CharPointer_UTF8(lilv_node_as_string(value)));
        lilv_node_free(value);
        return text;
    }

    /** The scale points of a property or port, as (value, label) in value order. */
    std::vector<std::pair<float, juce::String>> scalePointsOf(const LilvNode* subject)
    {
        std::vector<std::pair<float, juce::String>> points;
        auto* found = lilv_world_find_nodes(world, subject, uri(lv2Core + "scalePoint"), nullptr);
        LILV_FOREACH(nodes, i, found)
        {
            const auto* point = lilv_nodes_get(found, i);
            points.emplace_back(
                valueOf(point, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value").getFloatValue(),
                valueOf(point, rdfs + "label"));
        }
        lilv_nodes_free(found);
        std::sort(points.begin(), points.end());
        return points;
    }

    LilvWorld* const world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;

private:
    std::vector<LilvNode*> nodes;
};

struct Lv2DescriptionTest : ::testing::Test
{
    Lv2World lv2;

    void SetUp() override { ASSERT_NE(lv2.plugin, nullptr); }
};
} // namespace

TEST_F(Lv2DescriptionTest, PluginIsADynamicsPlugin)
{
    const auto* pluginClass = lilv_plugin_get_class(lv2.plugin);
    ASSERT_NE(pluginClass, nullptr);
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(pluginClass)),
                 (lv2Core + "DynamicsPlugin").toRawUTF8());
}

TEST_F(Lv2DescriptionTest, TheThreeProgramsArePresetsWithAComment)
{
    auto* presets =
        lilv_plugin_get_related(lv2.plugin, lv2.uri("http://lv2plug.in/ns/ext/presets#Preset"));
    ASSERT_NE(presets, nullptr);
    juce::StringArray labels;
    LILV_FOREACH(nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get(presets, i);
        // Hosts load a preset's own description before they read it.
        lilv_world_load_resource(lv2.world, preset);
        const auto label = lv2.valueOf(preset, rdfs + "label");
        labels.add(label);
        SCOPED_TRACE(label);
        // Ardour files a preset with a comment as the factory's, one without as the user's.
        EXPECT_EQ(lv2.valueOf(preset, rdfs + "comment"), "Factory program of ZOR551");
    }
    lilv_nodes_free(presets);
    labels.sort(true);
    EXPECT_EQ(labels.joinIntoString(", "), "default, Soft, Strong");
}

TEST_F(Lv2DescriptionTest, ParametersArePropertiesWithTheirRangesAndTheSwitchesSteps)
{
    using ScalePoints = std::vector<std::pair<float, juce::String>>;
    const struct
    {
        const char* id;
        const char* label;
        const char* range;
        float defaultValue;
        bool toggled;
        bool enumeration;
        ScalePoints scalePoints;
    } table[] = {
        {"Frequency", "Frequency", "Float", 0.5f, false, false, {}},
        {"Range", "Range", "Float", 0.35f, false, false, {}},
        {"HF", "HF", "Bool", 0.0f, true, true, {{0.0f, "Off"}, {1.0f, "On"}}},
        {"Listen",
         "ListenMode",
         "Float",
         0.0f,
         false,
         true,
         {{0.0f, "Out"}, {0.5f, "Detector"}, {1.0f, "DS"}}},
        {"In", "In", "Bool", 1.0f, true, true, {{0.0f, "Bypass"}, {1.0f, "In"}}},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE(row.id);
        const auto* property = lv2.uri(juce::String(PluginIdentity::lv2Uri) + ":" + row.id);
        EXPECT_TRUE(lv2.ask(property, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type",
                            lv2Core + "Parameter"));
        EXPECT_TRUE(lilv_world_ask(lv2.world, lilv_plugin_get_uri(lv2.plugin),
                                   lv2.uri("http://lv2plug.in/ns/ext/patch#writable"), property));
        EXPECT_EQ(lv2.valueOf(property, rdfs + "label"), row.label);
        // Hosts automate a property as a switch only when its range is atom:Bool.
        EXPECT_EQ(lv2.valueOf(property, rdfs + "range"),
                  juce::String("http://lv2plug.in/ns/ext/atom#") + row.range);
        EXPECT_EQ(lv2.valueOf(property, lv2Core + "minimum").getFloatValue(), 0.0f);
        EXPECT_EQ(lv2.valueOf(property, lv2Core + "maximum").getFloatValue(), 1.0f);
        EXPECT_EQ(lv2.valueOf(property, lv2Core + "default").getFloatValue(), row.defaultValue);
        EXPECT_EQ(lv2.ask(property, lv2Core + "portProperty", lv2Core + "toggled"), row.toggled);
        EXPECT_EQ(lv2.ask(property, lv2Core + "portProperty", lv2Core + "enumeration"),
                  row.enumeration);
        EXPECT_EQ(lv2.scalePointsOf(property), row.scalePoints);
    }
}
