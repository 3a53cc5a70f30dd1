// The host's idle call on Windows hands on the repaints of an editor's windows (the framework's own hand-on
// waits for a display-refresh signal that wine never gives): only those of the windows it is given, and only
// what is pending, also for a window drawn with transparency, which the framework repaints whole whenever it
// is asked. Paints are counted during the hand-on calls themselves, so nothing else that paints (the
// framework's own refresh signal, where there is one) can change the counts.
#include "adapter/GlidraNativeView.h"
#include "support/PumpMessagesUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class Environment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

/** A desktop window of its own that counts its paints. */
struct CountingWindow : juce::Component
{
    CountingWindow(bool opaque, int x)
    {
        setOpaque(opaque);
        setBounds(x, 40, 120, 90);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~CountingWindow() override { removeFromDesktop(); }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(isOpaque() ? juce::Colours::darkgrey : juce::Colours::darkgrey.withAlpha(0.5f));
    }
    int paints = 0;
};

/** The paints each window made during `call`. */
std::vector<int> paintsDuring(const std::vector<CountingWindow*>& windows, const std::function<void()>& call)
{
    std::vector<int> before;
    for (auto* w : windows)
        before.push_back(w->paints);
    call();
    std::vector<int> made;
    for (size_t i = 0; i < windows.size(); ++i)
        made.push_back(windows[i]->paints - before[i]);
    return made;
}

TEST(NativeViewHandOn, OnlyThePendingRepaintsOfTheGivenWindows)
{
    CountingWindow transparent(false, 40), opaque(true, 200), other(true, 360), otherTransparent(false, 520);
    const std::vector<CountingWindow*> all{&transparent, &opaque, &other, &otherTransparent};
    const juce::Array<juce::Component*> editorWindows{&transparent, &opaque};
    const auto handOn = [&] { Glidra::Adapter::NativeView::dispatchPendingEvents(editorWindows); };

    // Each window shown and painted once (Windows asks for that itself), and whatever was pending before the
    // first hand-on is handed on.
    ASSERT_TRUE(TestSupport::pumpMessagesUntil(
        [&]
        {
            return std::all_of(all.begin(), all.end(),
                               [](auto* w) { return w->paints > 0 && isNativeWindowViewable(w->getWindowHandle()); });
        }));
    handOn();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());

    struct Case
    {
        const char* what;
        std::vector<CountingWindow*> repaint;
        std::vector<int> paints; // transparent, opaque, other, otherTransparent
    };
    const Case cases[] = {
        {"nothing pending: nothing painted, however often it is called", {}, {0, 0, 0, 0}},
        {"the transparent window's repaint", {&transparent}, {1, 0, 0, 0}},
        {"the opaque window's repaint", {&opaque}, {0, 1, 0, 0}},
        {"both", {&transparent, &opaque}, {1, 1, 0, 0}},
        {"another editor's windows are not this one's to paint", {&other, &otherTransparent}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (auto* w : c.repaint)
            w->repaint(10, 10, 20, 20);
        // Called as often as a host's idle calls come in a quarter of a second: a pending repaint is painted
        // once, and a window with none is not painted at all.
        EXPECT_EQ(paintsDuring(all,
                               [&]
                               {
                                   for (int call = 0; call < 25; ++call)
                                       handOn();
                               }),
                  c.paints);
    }
}
} // namespace
