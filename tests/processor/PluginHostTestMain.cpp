#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
/** This program is the plug-in's host, so it owns X error handling (JUCE leaves it to the
    host when it runs as a plug-in). On a bare virtual X server without a window manager some
    window-manager atoms do not exist; Xlib's default handler would end the process on the
    first request that names one, so X errors are ignored here as JUCE's own applications
    do. */
void ignoreXErrors()
{
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

    if (auto* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            setHandler([](void*, void*) { return 0; });
}
} // namespace

// Plug-ins are loaded, run and saved on the message thread, as hosts do.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
