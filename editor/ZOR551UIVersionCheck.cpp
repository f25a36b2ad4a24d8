// The online version check of ZOR551UI: the document is fetched on a background thread and
// its answer applied here, on the message thread.

#include "editor/ZOR551UI.h"

namespace
{
/** The first direct child of the root whose tag names the product, ignoring case. */
const juce::XmlElement* findProductElement(const juce::XmlElement& root)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(PluginIdentity::name))
            return child;

    return nullptr;
}
} // namespace

void ZOR551UI::checkForNewVersion()
{
    stopTimer(versionCheckTimerId);

    try
    {
        versionFetch->start();
    }
    catch (...)
    {
        newVersionLink->setVisible(false);
        versionCheckDone = true;
    }
}

void ZOR551UI::showPublishedVersion(const DocumentFetch::Result& result)
{
    using Status = DocumentFetch::Result::Status;
    versionCheckDone = true;

    if (result.status == Status::unavailable)
        return;

    if (result.status == Status::received)
    {
        try
        {
            showVersionFromDocument(result.body);
            return;
        }
        catch (...)
        {
        }
    }

    // The check ended with an exception, here or on the fetching thread.
    newVersionLink->setVisible(false);
}

void ZOR551UI::showVersionFromDocument(const juce::String& documentText)
{
    const auto document = juce::parseXML(documentText);

    if (document == nullptr)
        return;

    const auto* element = findProductElement(*document);

    if (element == nullptr)
        return;

    const auto published = element->getAllSubText();

    if (published.equalsIgnoreCase(versionText))
    {
        newVersionLink->setVisible(false);
    }
    else
    {
        newVersionLink->setVisible(true);
        newVersionLink->setButtonText("version " + published + " available");
    }
}
