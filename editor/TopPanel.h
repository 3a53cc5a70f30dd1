#pragma once

/** The top bar over the pedal face: the logo (opens the About box), the options menu button, the preset
    browser, the A/B page and the Gear button (shows or hides the settings strip; the editor gives its
    click). Laid out in a 650 x 30 design space that the editor scales.

    `selectChannel` switches the current program between its channels A and B and shows the channel's
    preset name and Copy arrow; the editor's timer calls it without applying after a program change, so
    that the name, the Copy arrow and the A/B buttons follow the active channel. Message thread only.
*/

#include "editor/AboutBox.h"
#include "editor/Page.h"
#include "editor/PresetList.h"
#include "editor/PresetMenu.h"
#include "widgets/SvgButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane::Tonvale::Panel
{
struct TopOptions
{
    bool showGear = true;
    bool showExtraCredit = false;
    int baseWidth = 650;
    int baseHeight = 650;
};

template <typename ProcessorType, typename EditorType> class Top : public juce::Component
{
public:
    using Options = TopOptions;
    using MenuType = Orvane::Tonvale::Menu::Preset<ProcessorType, EditorType>;
    using PresetListType = Orvane::List::Preset<ProcessorType, EditorType>;
    using PageType = Orvane::Page<ProcessorType>;

    Top(ProcessorType& p, EditorType& e, Options o) : processor(&p), editor(&e), options(o)
    {
        setComponentID("TOP");

        logoButton = std::make_unique<Orvane::Button::Logo>();
        addAndMakeVisible(*logoButton);
        logoButton->onClick = [this]
        { Orvane::Tonvale::About::launchAboutBox(editor, options.showExtraCredit); };

        menu = std::make_unique<MenuType>(p, e, options.baseWidth, options.baseHeight);
        addAndMakeVisible(*menu);

        presetList = std::make_unique<PresetListType>(p, e);
        addAndMakeVisible(*presetList);

        menu->onPresetSaved = [this](const juce::String& path)
        {
            presetList->refreshPresetList();
            presetList->showPresetName(path);
        };

        page = std::make_unique<PageType>(p);
        addAndMakeVisible(*page);
        // The radio group also "clicks" the button it turns off; only the button that is on selects.
        for (int channel : {0, 1})
            page->channelButtons[(size_t)channel]->onClick = [this, channel]
            {
                if (page->channelButtons[(size_t)channel]->getToggleState())
                    selectChannel(channel, true);
            };

        gearButton = std::make_unique<Orvane::Button::Gear>();
        addChildComponent(*gearButton);
        gearButton->setVisible(options.showGear);
    }

    ~Top() override
    {
        gearButton.reset();
        page.reset();
        presetList.reset();
        menu.reset();
        logoButton.reset();
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    void resized() override
    {
        const auto full = getLocalBounds();
        auto r = full;
        logoButton->setBounds(r.removeFromLeft(30));
        r.removeFromLeft(70);
        menu->setBounds(r.removeFromLeft(30).reduced(4));
        gearButton->setBounds(full.withTrimmedLeft(full.getWidth() - 30));
        page->setBounds(full.withTrimmedLeft(full.getWidth() - 127));
        presetList->setBounds(r.getX(), r.getY(),
                              juce::jmin(r.getWidth(), page->getX() - menu->getWidth() - menu->getX()),
                              r.getHeight());
    }

    /** With apply, makes channel (0 A, 1 B) the current program's active channel and loads its values into
        the parameters, processing suspended meanwhile. Always shows the channel's preset name, turns the
        Copy arrow away from it and switches its A/B button on. */
    void selectChannel(int channel, bool apply)
    {
        channel = channel == 1 ? 1 : 0;

        if (apply)
        {
            {
                // The switch and the values it loads are one step: a host's restore comes before or after.
                const typename ProcessorType::WholesaleLoad load(*processor);
                processor->currentProgramSlot().activeChannel = channel;
                for (int i = 0; i < ProcessorType::numParameters; ++i)
                    processor->setParameterNotifyingHost(i, processor->getProgramParameterValue(i));
                processor->refreshDspIfPrepared();
            }

            processor->programValuesChangedFlag = true;
            processor->parameterChangedFlag = true;
            processor->updateHostDisplay();
        }

        auto& program = processor->currentProgramSlot();
        presetList->showPresetName(program.presetPath[channel]);
        page->copyButton->setToggleState(channel == 1, juce::dontSendNotification);
        // The buttons follow a host's program change too, so what Copy copies matches the arrow.
        page->channelButtons[(size_t)channel]->setToggleState(true, juce::dontSendNotification);
    }

    /** The timer's program-change handling: shows the current program's active channel. */
    void showActiveChannel() { selectChannel(processor->currentProgramSlot().channelIndex(), false); }

    juce::Button& getGearButton() { return *gearButton; }
    PresetListType& getPresetList() { return *presetList; }
    PageType& getPage() { return *page; }
    MenuType& getMenu() { return *menu; }
    juce::Button& getLogoButton() { return *logoButton; }

    ProcessorType* processor;
    EditorType* editor;
    Options options;
    std::unique_ptr<Orvane::Button::Logo> logoButton;
    std::unique_ptr<MenuType> menu;
    std::unique_ptr<PresetListType> presetList;
    std::unique_ptr<PageType> page;
    std::unique_ptr<Orvane::Button::Gear> gearButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Top)
};
} // namespace Orvane::Tonvale::Panel
