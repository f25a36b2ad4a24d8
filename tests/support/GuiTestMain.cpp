// The main() of test programs that open windows: runs the tests on the message thread of an
// initialised JUCE GUI, as plug-in hosts and the editor's own code expect.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace
{
/** JUCE leaves X error handling to the host when it runs as a plug-in. These programs are
    the host, so they ignore X errors as JUCE's own applications do: on a bare virtual X
    server without a window manager some window-manager atoms do not exist yet, and Xlib's
    default handler would end the process on the first request that names one. */
void ignoreXErrors()
{
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

    if (auto* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            setHandler([](void*, void*) { return 0; });
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI juceGui;
    return RUN_ALL_TESTS();
}
