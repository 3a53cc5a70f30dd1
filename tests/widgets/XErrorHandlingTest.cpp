// The test program's X error handler: on a server shared with other test programs a window can go between
// a query and its use, and such a query must fail quietly instead of ending the program (Xlib's default).
// And what the tests' waits take for a shown window, on X and on Windows.
#include "WidgetsTestSupport.h"
#include "XDisplayAtoms.h"
#include "support/PumpMessagesUntil.h"

namespace
{
#if !defined(_WIN32) // an X error handler: nothing of the kind on Windows
TEST(XErrorHandling, AQueryOnAWindowThatDoesNotExistFailsAndTheProgramGoesOn)
{
    SKIP_WITHOUT_DISPLAY();
    // No client owns resource id 1, so the server answers the query with BadWindow.
    const int before = toleratedXErrorCount();
    EXPECT_FALSE(isNativeWindowViewable(reinterpret_cast<void*>((juce::pointer_sized_uint)1)));
    EXPECT_EQ(toleratedXErrorCount(), before + 1);
}
#endif

TEST(XErrorHandling, AWindowIsViewableWhileShownAndNotOnceItHasGone)
{
    // Also the waits' test on Windows, where a window's handle exists from its creation, shown or not.
    SKIP_WITHOUT_DISPLAY();
    juce::Component window;
    window.setBounds(20, 20, 80, 60);
    ASSERT_TRUE(TestSupport::showOnDesktop(window));
    auto* handle = window.getPeer()->getNativeHandle();
    EXPECT_TRUE(isNativeWindowViewable(handle));

    // Hidden, the window keeps its handle (and its X window) but is no longer viewable; shown again, it is.
    window.setVisible(false);
    EXPECT_TRUE(TestSupport::pumpMessagesUntil([&] { return !isNativeWindowViewable(handle); }));
    ASSERT_TRUE(TestSupport::showOnDesktop(window));
    EXPECT_EQ(window.getPeer()->getNativeHandle(), handle);

    // The framework destroys the window; a query on its old id fails (a vanished window) or finds it
    // unmapped, and the program goes on either way.
    window.removeFromDesktop();
    EXPECT_TRUE(TestSupport::pumpMessagesUntil([&] { return !isNativeWindowViewable(handle); }));
}
} // namespace
