// One framework start-up for the whole test program, with HOME in the build tree from the first moment.
#include "EditorTestSupport.h"

#include "support/PumpMessagesUntil.h"
#include "widgets/XDisplayAtoms.h"

#include <cstdlib>
#include <unistd.h>
#include <memory>

namespace
{
int homeCounter = 0;

juce::File makeHome()
{
    const auto root = juce::File(GLIDRA_TEST_HOME_ROOT)
                          .getChildFile(juce::String((int)::getpid()) + "-" + juce::String(++homeCounter));
    root.deleteRecursively();
    root.createDirectory();
    return root;
}

class EditorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        baseHome = makeHome();
        ::setenv("HOME", baseHome.getFullPathName().toRawUTF8(), 1);
        prepareXAtoms();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        TestSupport::deliverPostedMessages(3);
        juce.reset();
        releaseXAtoms();
        baseHome.deleteRecursively();
    }

private:
    juce::File baseHome;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new EditorEnvironment);
} // namespace

namespace EditorTest
{
ScopedHome::ScopedHome() : home(makeHome()), previous(juce::String::fromUTF8(std::getenv("HOME")))
{
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedHome::~ScopedHome()
{
    ::setenv("HOME", previous.toRawUTF8(), 1);
    home.deleteRecursively();
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

} // namespace EditorTest
