#pragma once

/** The plug-in's window: a square pedal face drawn from embedded film strips, its ten controls bound to the
    processor's parameters, and the slots of the top bar and the settings strip that lie over it.

    The face is laid out once in a 1300 x 1300 design space and scaled to the window (460 to 1300 pixels
    square) by a component transform, so the images are never rescaled. The controls follow the processor
    only through a 24 Hz timer that takes the processor's three change flags; nothing on the audio thread
    touches a component. The foot switch and the pedal send MIDI-learn action messages, which the editor
    turns into the processor's learn and clear requests.

    The editor also keeps the per-user settings (default size, which factory presets were copied) and
    copies missing factory presets when it opens. Message thread only.
*/

#include "editor/EditorSettings.h"
#include "editor/GlidraSetting.h"
#include "editor/TopPanel.h"
#include "processor/TonvaleGlidraAudioProcessor.h"
#include "widgets/FilmStripWidgets.h"
#include "widgets/LookAndFeel.h"
#include "widgets/MidiLearnWidgets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TonvaleGlidraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::Timer,
                                          public juce::ActionListener
{
public:
    /** The look-and-feel of the pedal and the level knobs: their value pop-up, a child of the face that is
        drawn at half scale, uses a 28-unit font so that it shows 14 x uiScale pixels high. */
    class LNFBottomPopupDisplayFont2x : public Orvane::LookAndFeel
    {
    public:
        juce::Font getSliderPopupFont(juce::Slider&) override;
    };

    /** The pedal face: one image drawn at its own size; the pedal controls are its children. */
    class EffectContainer : public juce::Component
    {
    public:
        explicit EffectContainer(const juce::Image& image);
        void paint(juce::Graphics&) override;

    private:
        juce::Image image;
    };

    /** The design-space size of the face, and the window width of scale 1. */
    static constexpr int faceSize = 1300;
    static constexpr int baseSize = 650;
    /** The timer's rate in Hz. */
    static constexpr int refreshRateHz = 24;

    explicit TonvaleGlidraAudioProcessorEditor(TonvaleGlidraAudioProcessor& processor);
    ~TonvaleGlidraAudioProcessorEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void actionListenerCallback(const juce::String& message) override;

    /** The size (width or height) a window opens at: the stored default size times the scale restored
        from the host state, to the nearest pixel; a scale below one half, or no number, counts as 1. */
    static int openingSize(int storedSize, float restoredScale);

    /** The processor's window scale (window width / 650). */
    float getUiScale() const noexcept;

    /** Reads the settings file into the default size and the copy flags (defaults when it is unusable). */
    void loadEditorSettings();
    /** Writes what this editor changed of the default size and the copy flags since it last read or wrote
        them, merged into the file as it stands now; with nothing changed the file is left alone. A failed
        write keeps the old file, and the change is tried again at the next save. */
    void saveEditorSettings();
    /** Stores the size as the default and saves it, also where it equals what this editor read (another
        editor may have stored a different one since). */
    void storeDefaultSize(int width, int height);
    /** Copies the factory-preset sets that are still missing into the user preset folder; the flags are
        saved after each set that was copied. */
    void copyDefaultPresets(bool force);

    /** Rebuilds the preset browser's list from the user preset folder and shows the preset at presetPath
        (a stored path, relative or full) as its name. */
    void refreshPresetListAndShow(const juce::String& presetPath);
    /** Creates the user preset folder (and the folders above it) when it does not exist; whether it exists
        afterwards. */
    bool createUserPresetFolder();

    /** Shows or hides the settings strip and remembers the choice in the processor. */
    void setSettingsPanelVisible(bool shouldBeVisible);

    /** Marks a window this editor opens modally outside its own component tree (the About box): the
        editor ends it on a resize and when it closes, and then deletes an About box at once. Other windows
        are left alone, since another instance of the plug-in in the same host shares the framework's modal
        stack. */
    void adoptModalWindow(juce::Component& window) const;
    /** Ends the modal state (result 0) of every modal component that is this editor's: its own children
        (menus parented to it), adopted windows, and the menus its controls opened (the options menu, the
        preset list and the MIDI-learn menus). */
    void dismissOwnModalComponents();
    /** Every desktop window that is this editor's: its own window (when it is on the desktop), the menus its
        controls opened with their sub-menus, and its adopted windows. Another instance's windows in the same
        host are not. Message thread only. */
    juce::Array<juce::Component*> getOwnDesktopWindows() const;

    /** The processor this editor shows (the panels reach its services through it). */
    TonvaleGlidraAudioProcessor& getProcessor() noexcept { return processor; }

private:
    void createPedalControls();
    void createPanels();
    void updateControlsFromParameters();
    bool ownsModalComponent(const juce::Component& modal) const;
    /** The file images, decoded once and shared by every editor while one of them is open. */
    static juce::Image embeddedImage(const char* data, int size);
    /** The image cache's key of a file image (the one embeddedImage files it under). */
    static juce::int64 embeddedImageKey(const char* data);

    /** The framework's default look while this editor lives (first member: it goes last). */
    Orvane::SharedDefaultLookAndFeel defaultLookAndFeel;
    Orvane::LookAndFeel editorLookAndFeel;
    LNFBottomPopupDisplayFont2x popupLookAndFeel;
    TonvaleGlidraAudioProcessor& processor;

public:
    // The settings file's values; the options menu stores the current size as the default.
    bool v100Copied = false;
    bool v101Copied = false;
    int defaultWidth = Orvane::Tonvale::EditorSettings::defaultSize;
    int defaultHeight = Orvane::Tonvale::EditorSettings::defaultSize;

private:
    /** The settings as this editor last read or wrote them: a value that differs is this editor's change. */
    Orvane::Tonvale::EditorSettings::Values storedSettings;
    /** The user stored the default size, which is written even when it equals the stored one. */
    bool defaultSizeStored = false;
    /** Takes `values` as the settings file now holds them: the editor's own values and the stored ones. */
    void adoptSettings(const Orvane::Tonvale::EditorSettings::Values& values);
    bool firstLayout = true;

public:
    // Owned children, in order of creation; destroyed in reverse order by the destructor.
    std::unique_ptr<EffectContainer> effectContainer_;
    std::unique_ptr<Orvane4StateButton3PDTMidiLearn> onSwitch_;
    std::unique_ptr<OrvaneKnobMidiLearn> pedalPosKnob_;
    std::unique_ptr<OrvanePitchSemiToneKnob> pitchStartKnob_;
    std::unique_ptr<Orvane2StateKickButton> pitchStartIncButton_;
    std::unique_ptr<Orvane2StateKickButton> pitchStartDecButton_;
    std::unique_ptr<OrvanePitchSemiToneKnob> pitchEndKnob_;
    std::unique_ptr<Orvane2StateKickButton> pitchEndIncButton_;
    std::unique_ptr<Orvane2StateKickButton> pitchEndDecButton_;
    std::unique_ptr<OrvaneKnob10> wetLevelKnob_;
    std::unique_ptr<OrvaneKnob10> dryLevelKnob_;
    using TopPanel =
        Orvane::Tonvale::Panel::Top<TonvaleGlidraAudioProcessor, TonvaleGlidraAudioProcessorEditor>;
    using SettingsPanel = Orvane::Tonvale::Panel::Settings::GlidraSetting<TonvaleGlidraAudioProcessor,
                                                                          TonvaleGlidraAudioProcessorEditor>;
    /** The top bar (logo, options menu, preset browser, A/B page, Gear button) and the settings strip. */
    std::unique_ptr<TopPanel> topPanel_;
    std::unique_ptr<SettingsPanel> settingsPanel_;

private:
    /** Identifies this editor's adopted modal windows. */
    const juce::String modalOwnerTag{juce::Uuid().toString()};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TonvaleGlidraAudioProcessorEditor)
};

namespace Orvane::Tonvale
{
/** The editor factory the plug-in library installs in the processor. */
juce::AudioProcessorEditor* createGlidraEditor(TonvaleGlidraAudioProcessor& processor);
} // namespace Orvane::Tonvale
