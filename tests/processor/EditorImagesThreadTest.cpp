// The editor's pictures with the framework kept up across editors, as a host keeps it for its whole session:
// the image cache outlives each editor, lets its pictures go a while after the last editor closed, and the
// next editor decodes them again while the message thread builds the rest of the window. Built and run under
// ThreadSanitizer by tools/ci/tsan.sh, where the pedal strip's decoding thread and the message thread both
// touching the framework's image cache (and its timer) fails the run. The sanitizer only sees that when the
// decoding thread gets to the cache without having synchronised with the message thread since it filed a
// picture (the framework's PNG decoder takes a global lock on both threads), so a quiet machine can let such
// a fault through now and then; a loaded one shows it within a few runs. In every build it checks that the
// strip is decoded once and shared through the cache under the key the framework's own loader files it under.

#include "editor/TonvaleGlidraAudioProcessorEditor.h"
#include "processor/ProcessorTestSupport.h"
#include "support/PumpMessagesUntil.h"
#include "support/TemporaryUserFolders.h"

#include "GlidraResources.h"

namespace
{
/** The key ImageCache::getFromMemory files a picture under: the address of its data. */
juce::int64 memoryImageKey(const char* data)
{
    return (juce::int64)(juce::pointer_sized_int)data;
}

juce::Image cachedStrip()
{
    return juce::ImageCache::getFromHashCode(memoryImageKey(GlidraResources::expression_pedal_png));
}

juce::Image cachedFace()
{
    return juce::ImageCache::getFromHashCode(memoryImageKey(GlidraResources::pedal_face_png));
}

/** Lets the cache drop unused pictures at its next tick instead of seconds later, for the test's length. */
struct ShortCacheTimeout
{
    ShortCacheTimeout() { juce::ImageCache::setCacheTimeout(0); }
    ~ShortCacheTimeout() { juce::ImageCache::setCacheTimeout(5000); }
};
} // namespace

TEST(EditorImageThreads, EditorsShareThePedalStripAndDecodeItAgainAfterTheCacheLetItGo)
{
    const TestSupport::TemporaryUserFolders home;
    const ShortCacheTimeout shortTimeout;
    auto processor = glidra::test::makeProcessor(false);

    auto first = std::make_unique<TonvaleGlidraAudioProcessorEditor>(*processor);
    auto strip = cachedStrip();
    ASSERT_TRUE(strip.isValid()) << "the first editor files the strip under the framework loader's key";
    EXPECT_EQ(strip.getWidth(), 452);
    EXPECT_EQ(strip.getHeight(), 34914);

    // A second editor while the first is open takes the same pixels rather than decoding its own.
    const int usersWithOneEditor = strip.getReferenceCount();
    auto second = std::make_unique<TonvaleGlidraAudioProcessorEditor>(*processor);
    EXPECT_TRUE(cachedStrip() == strip);
    EXPECT_EQ(strip.getReferenceCount(), usersWithOneEditor + 1);

    // Both close; the cache keeps running and, once nothing holds them, lets the pictures go (and stops its
    // timer).
    second.reset();
    first.reset();
    strip = {};
    ASSERT_TRUE(
        TestSupport::pumpMessagesUntil([] { return cachedStrip().isNull() && cachedFace().isNull(); }));

    // The next editor decodes the strip on its own thread again while the message thread decodes the other
    // pictures into the same cache.
    auto third = std::make_unique<TonvaleGlidraAudioProcessorEditor>(*processor);
    strip = cachedStrip();
    ASSERT_TRUE(strip.isValid());
    EXPECT_EQ(strip.getHeight(), 34914);
    EXPECT_TRUE(cachedFace().isValid());
    third.reset();
}
