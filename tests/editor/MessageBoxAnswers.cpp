// The answers of the system's own message box on Windows, clicked as a person clicks them: run under wine by
// tools/ci/windows.sh, which clicks what this program asks for. The editor's Save asks before writing over
// the active channel's preset file; the framework shows that question in the system's box, whose answer
// comes back as the index of the clicked button ("YES" 0, "NO" 1 after widgets/MessageBoxes). A swapped
// answer would let "NO" overwrite the preset.
//
// For each answer the program saves over an existing preset through the editor's options menu; a thread of
// its own finds the box (a top-level window of this process with the question's title) and its button, and
// prints one line for the script:
//     click <X window id> <x> <y> <button>
// with the button's centre in the X window that wine made for the box; the script clicks there with xdotool
// (real pointer events through the X server). Then the file is checked: "NO" leaves it byte for byte as it
// was, "YES" writes the editor's values into it.
#include "editor/TonvaleGlidraAudioProcessorEditor.h"
#include "support/PumpMessagesUntil.h"
#include "support/SystemMessageBox.h"
#include "support/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace
{
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folders = std::make_unique<TestSupport::TemporaryUserFolders>();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        TonvaleGlidraAudioProcessor::setEditorFactory(&Orvane::Tonvale::createGlidraEditor);
    }
    void TearDown() override
    {
        juce.reset();
        folders.reset();
    }

private:
    std::unique_ptr<TestSupport::TemporaryUserFolders> folders;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

/** Asks the script to click the button (the system's box, found in process, clicked through the X server):
    the button's centre in the X window that wine made for the box. */
juce::String askTheScriptToClick(HWND box, HWND button, const juce::String& label)
{
    const auto x11 = (juce::pointer_sized_uint)GetPropA(box, "__wine_x11_whole_window");
    if (x11 == 0)
        return "no X window for the box (not under wine?)";
    RECT frame{}, place{};
    GetWindowRect(box, &frame);
    GetWindowRect(button, &place);
    std::printf("click 0x%llx %ld %ld %s\n", (unsigned long long)x11,
                (place.left + place.right) / 2 - frame.left, (place.top + place.bottom) / 2 - frame.top,
                label.toRawUTF8());
    std::fflush(stdout);
    return {};
}

float pedalIn(const juce::File& file)
{
    TonvaleGlidraAudioProcessor reader;
    EXPECT_EQ(reader.readPresetFile(file), TonvaleGlidraAudioProcessor::presetLoaded)
        << file.getFullPathName();
    return reader.pedalPos->get();
}

TEST(MessageBoxAnswers, NoLeavesThePresetAsItWasAndYesOverwritesIt)
{
    TonvaleGlidraAudioProcessor processor;
    std::unique_ptr<TonvaleGlidraAudioProcessorEditor> editor(
        dynamic_cast<TonvaleGlidraAudioProcessorEditor*>(processor.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->topPanel_, nullptr);
    ASSERT_TRUE(TestSupport::showOnDesktop(*editor, juce::ComponentPeer::windowHasTitleBar));

    const auto file = TonvaleGlidraAudioProcessor::getUserPresetFolder().getChildFile("Lead.tgmp");
    {
        TonvaleGlidraAudioProcessor source;
        source.setParameterNotifyingHost(1, 0.25f);
        auto xml = source.createPatchXml(true);
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(xml != nullptr && xml->writeTo(file));
    }
    auto& program = processor.currentProgramSlot();
    program.presetPath[program.channelIndex()] = "Lead.tgmp";
    processor.setParameterNotifyingHost(1, 0.75f); // what Save would write

    struct Case
    {
        const char* button;
        bool overwrites;
    };
    for (const auto& c : {Case{"NO", false}, Case{"YES", true}})
    {
        SCOPED_TRACE(c.button);
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));

        TestSupport::SystemBoxes::BoxWatcher clicker("Lead is already exist.", c.button,
                                                     [label = juce::String(c.button)](HWND box, HWND button)
                                                     { return askTheScriptToClick(box, button, label); });
        editor->topPanel_->getMenu().handleMenuCommand(Orvane::Tonvale::Menu::savePresetItem);
        // The box is shown from the message loop and has its own loop while it shows; it ends when the
        // script has clicked, and the answer is then already handed to the editor.
        ASSERT_TRUE(TestSupport::pumpMessagesUntil([&] { return clicker.closed.load(); }, 120000))
            << "the box was not answered";
        EXPECT_TRUE(clicker.problem.isEmpty()) << clicker.problem;
        ASSERT_TRUE(TestSupport::deliverPostedMessages());

        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        if (c.overwrites)
            EXPECT_FLOAT_EQ(pedalIn(file), 0.75f) << "YES did not write the preset";
        else
            EXPECT_TRUE(after == before) << "NO changed the preset file (pedal now " << pedalIn(file) << ")";
    }
    processor.editorBeingDeleted(editor.get());
}
} // namespace
