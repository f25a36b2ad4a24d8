// The online version check against a real HTTP server on the local host.

#include "EditorTestSupport.h"
#include "LocalHttpServer.h"

#include "editor/ZOR551UI.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One served document, whether the link must appear for it, and the text it should show.
struct DocumentCase
{
    const char* what;
    LocalHttpServer::Route route;
    bool linkShown;
    const char* linkText; // when shown
};

// The cases treat 1.0.0 as the running version. The element name matches in any case, but its text
// is compared as it is, so a leading blank, an empty element or an earlier version all show the
// link. Only direct children of the root count, and the first match decides. Text split by a
// nested element is joined. Bad XML, non-XML text, an empty body and 404 or 500 answers show
// nothing.
const std::vector<DocumentCase> documentCases{
    {"the running version", {200, "<versions><ZOR551>1.0.0</ZOR551></versions>"}, false, ""},
    {"a later version",
     {200, "<versions><ZOR551>1.0.1</ZOR551></versions>"},
     true,
     "version 1.0.1 available"},
    {"an earlier version",
     {200, "<versions><ZOR551>0.9</ZOR551></versions>"},
     true,
     "version 0.9 available"},
    {"a lower-case tag",
     {200, "<versions><zor551>1.0.1</zor551></versions>"},
     true,
     "version 1.0.1 available"},
    {"the running version in other case", {200, "<v><Zor551>1.0.0</Zor551></v>"}, false, ""},
    {"a leading blank",
     {200, "<versions><ZOR551> 1.0.0</ZOR551></versions>"},
     true,
     "version  1.0.0 available"},
    {"an empty element", {200, "<versions><ZOR551/></versions>"}, true, "version  available"},
    {"text split by a nested element",
     {200, "<r><ZOR551>1.<b>2</b>.0</ZOR551></r>"},
     true,
     "version 1.2.0 available"},
    {"an element nested below another child",
     {200, "<versions><plugins><ZOR551>2.0</ZOR551></plugins></versions>"},
     false,
     ""},
    {"two children, the running version first",
     {200, "<versions><ZOR551>1.0.0</ZOR551><ZOR551>2.0</ZOR551></versions>"},
     false,
     ""},
    {"two children, a new version first",
     {200, "<versions><ZOR551>2.0</ZOR551><ZOR551>1.0.0</ZOR551></versions>"},
     true,
     "version 2.0 available"},
    {"another product only", {200, "<versions><ZOR552>2.0</ZOR552></versions>"}, false, ""},
    {"malformed XML", {200, "<versions><ZOR551>2.0</versions>"}, false, ""},
    {"text that is no XML", {200, "version 2.0"}, false, ""},
    {"an empty body", {200, ""}, false, ""},
    {"a version document served as an error page",
     {404, "<versions><ZOR551>2.0</ZOR551></versions>"},
     false,
     ""},
    {"a server error", {500, "<versions><ZOR551>2.0</ZOR551></versions>"}, false, ""},
};

// One path per case, so a single server can serve every case and count each case's requests
// separately.
std::string pathFor(size_t caseIndex)
{
    return "/case" + std::to_string(caseIndex) + "/versions.xml";
}

class VersionCheckTest : public ::testing::Test
{
protected:
    Zor551AudioProcessor processor;

    // The UI fetches this URL itself and gives up after timeoutMs.
    std::unique_ptr<ZOR551UI> makeUI(const LocalHttpServer& server, const std::string& path,
                                     int timeoutMs = 1000)
    {
        return std::make_unique<ZOR551UI>(processor,
                                          VersionCheckSource{server.urlFor(path), timeoutMs});
    }
};

TEST_F(VersionCheckTest, ShowsTheLinkOnlyForAPublishedTextOtherThanItsOwn)
{
    std::map<std::string, LocalHttpServer::Route> routes;

    for (size_t i = 0; i < documentCases.size(); ++i)
        routes[pathFor(i)] = documentCases[i].route;

    LocalHttpServer server(routes);
    std::vector<std::unique_ptr<ZOR551UI>> uis;

    for (size_t i = 0; i < documentCases.size(); ++i)
        uis.push_back(makeUI(server, pathFor(i)));

    // Shown and hidden again before the check: it still runs, once.
    uis.front()->setVisible(true);
    uis.front()->setVisible(false);

    // Waits until every check has ended, whatever the outcome.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return std::all_of(uis.begin(), uis.end(),
                               [](const auto& ui) { return ui->isVersionCheckDone(); });
        }));

    for (size_t i = 0; i < documentCases.size(); ++i)
    {
        const auto& c = documentCases[i];
        const auto& link = *uis[i]->newVersionLink;
        SCOPED_TRACE(c.what);

        EXPECT_EQ(link.isVisible(), c.linkShown);
        // A hidden link keeps its default text. The link's target and the version label never
        // depend on the answer.
        EXPECT_EQ(link.getButtonText(), c.linkShown ? c.linkText : "New version available");
        EXPECT_EQ(link.getURL().toString(false), "http://kwelaudio.example/downloads.php");
        EXPECT_EQ(uis[i]->versionLabel->getText(), PluginIdentity::versionString);
    }

    // Waiting over another second shows the check is not repeated: each path is asked for exactly
    // once.
    pumpMessages(1200);

    for (size_t i = 0; i < documentCases.size(); ++i)
        EXPECT_EQ(server.requestsFor(pathFor(i)), 1) << documentCases[i].what << ": asks once";
}

TEST_F(VersionCheckTest, AsksOneSecondAfterConstructionAndNotAtAllWhenClosedBefore)
{
    LocalHttpServer server({{"/versions.xml", {200, "<v><ZOR551>2.0</ZOR551></v>"}}});
    auto ui = makeUI(server, "/versions.xml");

    pumpMessages(600);
    EXPECT_EQ(server.connectionsAccepted(), 0);
    ui.reset();

    pumpMessages(900);
    EXPECT_EQ(server.connectionsAccepted(), 0);
}

TEST_F(VersionCheckTest, AnUnreachableServerLeavesTheLinkHidden)
{
    // The test expects nothing to answer on this loopback port, so the connection fails and the
    // check ends without a document.
    auto ui = std::make_unique<ZOR551UI>(
        processor, VersionCheckSource{juce::URL("http://127.0.0.1:9/versions.xml"), 1000});

    ASSERT_TRUE(pumpUntil([&] { return ui->isVersionCheckDone(); }));
    EXPECT_FALSE(ui->newVersionLink->isVisible());
}

TEST_F(VersionCheckTest, AServerThatNeverAnswersFreezesNothingAndTimesOut)
{
    // The route accepts the connection but never answers, and the UI waits at most 2000 ms.
    LocalHttpServer server({{"/versions.xml", {200, "", false}}});
    auto ui = makeUI(server, "/versions.xml", 2000);
    ui->setVisible(true);

    ASSERT_TRUE(pumpUntil([&] { return server.connectionsAccepted() == 1; }));

    // While the request hangs, the refresh timer still brings the host's changes in.
    processor.getParameters()[ParameterTable::in]->setValue(0.0f);
    processor.getParameters()[ParameterTable::hf]->setValue(1.0f);
    EXPECT_TRUE(pumpUntil([&] { return ui->hfButton->getToggleState(); }, 1000));
    EXPECT_FALSE(ui->inButton->getToggleState());
    EXPECT_FALSE(ui->isVersionCheckDone()) << "the request is still waiting for its answer";

    // 15 s is only an upper bound for the wait; the 2000 ms request timeout ends the check well
    // before that.
    ASSERT_TRUE(pumpUntil([&] { return ui->isVersionCheckDone(); }, 15000)) << "it gives up";
    EXPECT_FALSE(ui->newVersionLink->isVisible());
}

TEST_F(VersionCheckTest, ClosingWhileTheRequestHangsIsSafe)
{
    // A 5000 ms timeout keeps the request hanging well past the destruction below.
    LocalHttpServer server({{"/versions.xml", {200, "", false}}});
    auto ui = makeUI(server, "/versions.xml", 5000);

    ASSERT_TRUE(pumpUntil([&] { return server.connectionsAccepted() == 1; }));
    ui.reset();

    // Nothing of the closed component may run after it has gone.
    pumpMessages(300);
    // Only the first connection was ever made, so the destroyed UI neither retried nor started a
    // new check.
    EXPECT_EQ(server.connectionsAccepted(), 1);
}
} // namespace
