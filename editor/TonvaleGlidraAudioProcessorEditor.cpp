#include "editor/TonvaleGlidraAudioProcessorEditor.h"

#include "editor/AboutBox.h"
#include "editor/SafeFileWriter.h"

#include "widgets/MenuOpener.h"
#include "widgets/SharedConstants.h"

#include <cmath>
#include <future>
#include <type_traits>

namespace
{
/** Property that marks a modal window as opened by one editor (value: the editor's tag). */
const juce::Identifier modalOwnerProperty{"orvaneModalOwner"};

/** Highest interval index of the pitch knobs ("+24"). */
constexpr int maxPitchIndex = 49;
/** The interval "0". */
constexpr int zeroPitchIndex = 25;
/** Frames of the film strips. */
constexpr int pedalFrames = 33;
constexpr int pitchKnobFrames = 50;
constexpr int levelKnobFrames = 101;
/** How long a value pop-up stays after the pointer left a knob, in ms. */
constexpr int popupHoverTimeoutMs = 2000;
/** Smallest restored scale taken as the window's last size. */
constexpr float smallestRestoredScale = 0.5f;

double pitchKnobValue(int index)
{
    return (double)index / (double)maxPitchIndex;
}

int pitchIndexOf(const juce::Slider& knob)
{
    return juce::roundToInt(knob.getValue() * maxPitchIndex);
}

/** Sets a parameter from a control as the framework's assignment does (only to a value it does not hold), but
    through the processor, which makes the change one step and has the host told once it is done. */
template <typename Parameter, typename Value>
void setFromControl(TonvaleGlidraAudioProcessor& processor, Parameter& parameter, Value value)
{
    const auto current = [&]
    {
        if constexpr (std::is_same_v<Parameter, juce::AudioParameterChoice>)
            return parameter.getIndex();
        else
            return parameter.get();
    }();
    if (current != value)
        processor.setParameterNotifyingHost(parameter.getParameterIndex(),
                                            parameter.convertTo0to1((float)value));
}
} // namespace

//==============================================================================
juce::Font TonvaleGlidraAudioProcessorEditor::LNFBottomPopupDisplayFont2x::getSliderPopupFont(juce::Slider&)
{
    return juce::Font(Orvane::openSansSemiBold.get()).withHeight(28.0f).withExtraKerningFactor(0.05f);
}

TonvaleGlidraAudioProcessorEditor::EffectContainer::EffectContainer(const juce::Image& faceImage)
    : image(faceImage)
{
}

void TonvaleGlidraAudioProcessorEditor::EffectContainer::paint(juce::Graphics& g)
{
    g.drawImage(image, 0, 0, image.getWidth(), image.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==============================================================================
juce::Image TonvaleGlidraAudioProcessorEditor::embeddedImage(const char* data, int size)
{
    // The framework's image cache decodes each picture once and hands every open editor the same pixels;
    // it lets them go a few seconds after the last editor has closed. Message thread only: the cache starts
    // and stops its timer from whichever thread files a picture.
    return juce::ImageCache::getFromMemory(data, size);
}

juce::int64 TonvaleGlidraAudioProcessorEditor::embeddedImageKey(const char* data)
{
    // What ImageCache::getFromMemory files a picture under (its data's address), so that a picture decoded
    // elsewhere and filed here is the one it finds.
    return (juce::int64)(juce::pointer_sized_int)data;
}

TonvaleGlidraAudioProcessorEditor::TonvaleGlidraAudioProcessorEditor(TonvaleGlidraAudioProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p)
{
    // The pedal strip is by far the largest picture (452 x 34914): unless an editor has it decoded already,
    // it is decoded on a thread of its own while the rest of the window is built, and handed to the pedal
    // last. That thread only decodes; the cache is looked up and filed here, on the message thread.
    const auto pedalStripKey = embeddedImageKey(GlidraResources::expression_pedal_png);
    auto pedalStrip = juce::ImageCache::getFromHashCode(pedalStripKey);
    std::future<juce::Image> decodingStrip;
    if (pedalStrip.isNull())
        decodingStrip = std::async(std::launch::async,
                                   []
                                   {
                                       return juce::ImageFileFormat::loadFrom(
                                           GlidraResources::expression_pedal_png,
                                           (size_t)GlidraResources::expression_pedal_pngSize);
                                   });

    setLookAndFeel(&editorLookAndFeel);

    defaultWidth = defaultHeight = Orvane::Tonvale::EditorSettings::defaultSize;
    loadEditorSettings();
    copyDefaultPresets(false);

    effectContainer_ = std::make_unique<EffectContainer>(
        embeddedImage(GlidraResources::pedal_face_png, GlidraResources::pedal_face_pngSize));
    addAndMakeVisible(*effectContainer_);
    createPedalControls();
    if (decodingStrip.valid())
    {
        pedalStrip = decodingStrip.get();
        juce::ImageCache::addImageToCache(pedalStrip, pedalStripKey);
    }
    pedalPosKnob_->setImage(pedalStrip, pedalFrames, false);

    createPanels();

    processor.programValuesChangedFlag = true;
    processor.programChangedFlag = true;
    processor.parameterChangedFlag = true;

    setResizable(true, true);
    getConstrainer()->setFixedAspectRatio(1.0);
    firstLayout = true;

    const float restored = processor.uiScale.load();
    setSize(openingSize(defaultWidth, restored), openingSize(defaultHeight, restored));
    setResizeLimits(
        Orvane::Tonvale::EditorSettings::minimumSize, Orvane::Tonvale::EditorSettings::minimumSize,
        Orvane::Tonvale::EditorSettings::maximumSize, Orvane::Tonvale::EditorSettings::maximumSize);

    timerCallback();
    startTimerHz(refreshRateHz);
}

void TonvaleGlidraAudioProcessorEditor::createPanels()
{
    topPanel_ =
        std::make_unique<TopPanel>(processor, *this, TopPanel::Options{true, false, baseSize, baseSize});
    addAndMakeVisible(*topPanel_);
    topPanel_->getGearButton().onClick = [this] { setSettingsPanelVisible(!processor.settingsPanelVisible); };

    settingsPanel_ = std::make_unique<SettingsPanel>(processor, *this);
    addChildComponent(*settingsPanel_);
    settingsPanel_->setVisible(processor.settingsPanelVisible);

    auto& knob = settingsPanel_->getLowpassKnob();
    knob.setValue(processor.lowpassFreq->get(), juce::dontSendNotification);
    knob.onValueChange = [this, &knob]
    { setFromControl(processor, *processor.lowpassFreq, (float)knob.getValue()); };

    auto& dryIn = settingsPanel_->getDryInToggle();
    dryIn.setToggleState(processor.lowpassDryIn->get(), juce::dontSendNotification);
    dryIn.onClick = [this, &dryIn]
    { setFromControl(processor, *processor.lowpassDryIn, dryIn.getToggleState()); };

    auto& link = settingsPanel_->getLinkToggle();
    link.setToggleState(processor.linkOn->get(), juce::dontSendNotification);
    link.onClick = [this, &link] { setFromControl(processor, *processor.linkOn, link.getToggleState()); };
}

void TonvaleGlidraAudioProcessorEditor::createPedalControls()
{
    using namespace GlidraResources;
    auto& face = *effectContainer_;

    onSwitch_ = std::make_unique<Orvane4StateButton3PDTMidiLearn>("onSwitch_");
    face.addAndMakeVisible(*onSwitch_);
    onSwitch_->setImage(embeddedImage(foot_switch_png, foot_switch_pngSize));
    onSwitch_->setToggleState(processor.onBypass->get(), juce::dontSendNotification);
    onSwitch_->addActionListener(this);
    onSwitch_->onClick = [this]
    { setFromControl(processor, *processor.onBypass, onSwitch_->getToggleState()); };

    pedalPosKnob_ = std::make_unique<OrvaneKnobMidiLearn>("pedalPosKnob_");
    face.addAndMakeVisible(*pedalPosKnob_);
    pedalPosKnob_->setLookAndFeel(&popupLookAndFeel);
    pedalPosKnob_->setPopupDisplayEnabled(true, true, &face, popupHoverTimeoutMs);
    pedalPosKnob_->setValue(processor.pedalPos->get(), juce::dontSendNotification);
    pedalPosKnob_->setDoubleClickReturnValue(true, 0.0);
    pedalPosKnob_->addActionListener(this);
    pedalPosKnob_->onValueChange = [this]
    { setFromControl(processor, *processor.pedalPos, (float)pedalPosKnob_->getValue()); };

    const auto pitchKnobImage = embeddedImage(pitch_knob_png, pitch_knob_pngSize);
    const auto makePitchControls = [&](const char* knobName, const char* incName, const char* decName,
                                       juce::AudioParameterChoice* parameter, const char* incPng, int incSize,
                                       const char* decPng, int decSize, auto& knob, auto& inc, auto& dec)
    {
        knob = std::make_unique<OrvanePitchSemiToneKnob>(knobName);
        face.addAndMakeVisible(*knob);
        knob->setImage(pitchKnobImage, pitchKnobFrames, false);
        knob->setValue(pitchKnobValue(parameter->getIndex()), juce::dontSendNotification);
        knob->setDoubleClickReturnValue(true, pitchKnobValue(zeroPitchIndex));
        knob->onValueChange = [this, parameter, k = knob.get()]
        { setFromControl(processor, *parameter, pitchIndexOf(*k)); };

        // The step buttons read the knob, not the parameter: two clicks between two timer ticks step once.
        inc = std::make_unique<Orvane2StateKickButton>(incName);
        face.addAndMakeVisible(*inc);
        inc->setImage(embeddedImage(incPng, incSize));
        inc->onClick = [this, parameter, k = knob.get()]
        { setFromControl(processor, *parameter, juce::jmin(pitchIndexOf(*k) + 1, maxPitchIndex)); };

        dec = std::make_unique<Orvane2StateKickButton>(decName);
        face.addAndMakeVisible(*dec);
        dec->setImage(embeddedImage(decPng, decSize));
        dec->onClick = [this, parameter, k = knob.get()]
        { setFromControl(processor, *parameter, juce::jmax(pitchIndexOf(*k) - 1, 0)); };
    };
    makePitchControls("pitchStartKnob_", "pitchStartIncButton_", "pitchStartDecButton_", processor.pitchStart,
                      step_start_inc_png, step_start_inc_pngSize, step_start_dec_png, step_start_dec_pngSize,
                      pitchStartKnob_, pitchStartIncButton_, pitchStartDecButton_);
    makePitchControls("pitchEndKnob_", "pitchEndIncButton_", "pitchEndDecButton_", processor.pitchEnd,
                      step_end_inc_png, step_end_inc_pngSize, step_end_dec_png, step_end_dec_pngSize,
                      pitchEndKnob_, pitchEndIncButton_, pitchEndDecButton_);

    const auto levelKnobImage = embeddedImage(level_knob_png, level_knob_pngSize);
    const auto makeLevelKnob = [&](const char* name, juce::AudioParameterFloat* parameter, auto& knob)
    {
        knob = std::make_unique<OrvaneKnob10>(name);
        face.addAndMakeVisible(*knob);
        knob->setImage(levelKnobImage, levelKnobFrames, false);
        knob->setDoubleClickReturnValue(true, 0.5);
        knob->setLookAndFeel(&popupLookAndFeel);
        knob->setPopupDisplayEnabled(true, true, &face, popupHoverTimeoutMs);
        knob->setValue(parameter->get(), juce::dontSendNotification);
        knob->onValueChange = [this, parameter, k = knob.get()]
        { setFromControl(processor, *parameter, (float)k->getValue()); };
    };
    makeLevelKnob("wetLevelKnob_", processor.wetLevel, wetLevelKnob_);
    makeLevelKnob("dryLevelKnob_", processor.dryLevel, dryLevelKnob_);
}

TonvaleGlidraAudioProcessorEditor::~TonvaleGlidraAudioProcessorEditor()
{
    saveEditorSettings();
    stopTimer();
    setLookAndFeel(nullptr);
    dismissOwnModalComponents();

    // A dismissed About box is deleted later by the framework's modal manager, when this editor (or the
    // whole library, unloaded right after) may be gone: delete this editor's boxes now.
    juce::Array<juce::Component::SafePointer<juce::Component>> boxes;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent(i);
        if (dynamic_cast<Orvane::Tonvale::About::DialogWindow*>(window) != nullptr &&
            ownsModalComponent(*window))
            boxes.add(window);
    }
    for (auto& box : boxes)
        delete box.getComponent();

    settingsPanel_.reset();
    topPanel_.reset();
    dryLevelKnob_.reset();
    wetLevelKnob_.reset();
    pitchEndDecButton_.reset();
    pitchEndIncButton_.reset();
    pitchEndKnob_.reset();
    pitchStartDecButton_.reset();
    pitchStartIncButton_.reset();
    pitchStartKnob_.reset();
    pedalPosKnob_.reset();
    onSwitch_.reset();
    effectContainer_.reset();
}

//==============================================================================
void TonvaleGlidraAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void TonvaleGlidraAudioProcessorEditor::resized()
{
    if (firstLayout)
    {
        effectContainer_->setBounds(0, 0, faceSize, faceSize);
        onSwitch_->setBounds(893, 1004, 122, 224);
        pedalPosKnob_->setBounds(263, 124, 452, 1058);
        pitchStartKnob_->setBounds(764, 246, 64, 58);
        pitchStartIncButton_->setBounds(842, 247, 24, 32);
        pitchStartDecButton_->setBounds(842, 279, 24, 32);
        pitchEndKnob_->setBounds(897, 246, 64, 58);
        pitchEndIncButton_->setBounds(975, 247, 24, 32);
        pitchEndDecButton_->setBounds(975, 279, 24, 32);
        wetLevelKnob_->setBounds(756, 394, 88, 88);
        dryLevelKnob_->setBounds(887, 394, 88, 88);
        firstLayout = false;
    }

    // A window of no width is not a size the user chose; keeping the last scale keeps the next opening
    // at the last real size.
    if (getWidth() > 0)
        processor.uiScale = (float)getWidth() / (float)baseSize;
    const float scale = processor.uiScale.load();

    effectContainer_->setTransform(juce::AffineTransform::scale(scale * 0.5f));
    if (topPanel_ != nullptr)
    {
        topPanel_->setBounds(0, 0, baseSize, 30);
        topPanel_->setTransform(juce::AffineTransform::scale(scale));
    }
    if (settingsPanel_ != nullptr)
    {
        settingsPanel_->setBounds(0, 29, baseSize, 31);
        settingsPanel_->setTransform(juce::AffineTransform::scale(scale));
    }

    dismissOwnModalComponents();
}

void TonvaleGlidraAudioProcessorEditor::timerCallback()
{
    // Each flag is taken (read and cleared at once) before it is acted on, so a change that raises it
    // again meanwhile is seen on the next tick instead of being lost.
    if (processor.programValuesChangedFlag.exchange(false))
        updateControlsFromParameters();

    // The top bar shows the active channel's preset name, its Copy arrow and its A/B button.
    if (processor.programChangedFlag.exchange(false))
        topPanel_->showActiveChannel();

    if (processor.parameterChangedFlag.exchange(false))
        topPanel_->getPresetList().markPresetModified();
}

void TonvaleGlidraAudioProcessorEditor::updateControlsFromParameters()
{
    onSwitch_->setToggleState(processor.onBypass->get(), juce::dontSendNotification);
    pedalPosKnob_->setValue(processor.pedalPos->get(), juce::dontSendNotification);
    pitchStartKnob_->setValue(pitchKnobValue(processor.pitchStart->getIndex()), juce::dontSendNotification);
    pitchEndKnob_->setValue(pitchKnobValue(processor.pitchEnd->getIndex()), juce::dontSendNotification);
    wetLevelKnob_->setValue(processor.wetLevel->get(), juce::dontSendNotification);
    dryLevelKnob_->setValue(processor.dryLevel->get(), juce::dontSendNotification);
    settingsPanel_->getLowpassKnob().setValue(processor.lowpassFreq->get(), juce::dontSendNotification);
    settingsPanel_->getDryInToggle().setToggleState(processor.lowpassDryIn->get(),
                                                    juce::dontSendNotification);
    settingsPanel_->getLinkToggle().setToggleState(processor.linkOn->get(), juce::dontSendNotification);
}

void TonvaleGlidraAudioProcessorEditor::actionListenerCallback(const juce::String& message)
{
    struct Route
    {
        const char* head;
        juce::Component* control;
        bool learn;
        int slot;
    };
    const Route routes[] = {
        {"Orvane4StateButton3PDTMidiLearn midiLearn ", onSwitch_.get(), true, 0},
        {"Orvane4StateButton3PDTMidiLearn midiClear ", onSwitch_.get(), false, 0},
        {"OrvaneKnobMidiLearn midiLearn ", pedalPosKnob_.get(), true, 1},
        {"OrvaneKnobMidiLearn midiClear ", pedalPosKnob_.get(), false, 1},
    };
    for (const auto& route : routes)
    {
        if (!message.startsWith(route.head))
            continue;
        const auto name = message.fromFirstOccurrenceOf(" paramName:", false, false);
        if (route.control != nullptr && name == route.control->getName())
        {
            // Through the processor's requests, which hand the change to the MIDI handler safely.
            if (route.learn)
                processor.requestMidiLearn(route.slot);
            else
                processor.requestMidiClear(route.slot);
        }
        return;
    }
}

//==============================================================================
int TonvaleGlidraAudioProcessorEditor::openingSize(int storedSize, float restoredScale)
{
    // A restored instance opens at the scale of its last size; a scale below one half (or none that is a
    // number) is not a size the window ever had.
    const double scale =
        (std::isfinite(restoredScale) && restoredScale >= smallestRestoredScale) ? restoredScale : 1.0;
    // The scale is a single-precision width / 650, so size x scale lands a hair above or below the width
    // it came from: rounded, the window reopens at exactly that width, where cutting the fraction off made
    // it 1 px smaller at every reopening for about half of all widths. Bounded before the conversion: the
    // resize limits cut any larger size anyway.
    return juce::roundToInt(juce::jlimit(0.0, 1.0e6, (double)storedSize * scale));
}

float TonvaleGlidraAudioProcessorEditor::getUiScale() const noexcept
{
    return processor.uiScale.load();
}

void TonvaleGlidraAudioProcessorEditor::loadEditorSettings()
{
    adoptSettings(Orvane::Tonvale::EditorSettings::read(Orvane::Tonvale::EditorSettings::settingsFile()));
}

void TonvaleGlidraAudioProcessorEditor::adoptSettings(const Orvane::Tonvale::EditorSettings::Values& values)
{
    defaultWidth = values.defaultWidth;
    defaultHeight = values.defaultHeight;
    v100Copied = values.v100Copied;
    v101Copied = values.v101Copied;
    storedSettings = values;
    defaultSizeStored = false;
}

void TonvaleGlidraAudioProcessorEditor::saveEditorSettings()
{
    namespace Settings = Orvane::Tonvale::EditorSettings;
    // Only what this editor changed: another instance's editor may have stored a default size or recorded a
    // copied set since this one read the file, and writing every value back would undo that.
    Settings::Values values{defaultWidth, defaultHeight, v100Copied, v101Copied};
    Settings::Changes changes;
    changes.defaultSize = defaultSizeStored || defaultWidth != storedSettings.defaultWidth ||
                          defaultHeight != storedSettings.defaultHeight;
    changes.v100Copied = v100Copied != storedSettings.v100Copied;
    changes.v101Copied = v101Copied != storedSettings.v101Copied;
    if (changes.any() && Settings::writeChanges(values, changes, Settings::settingsFile()))
        adoptSettings(values);
}

void TonvaleGlidraAudioProcessorEditor::storeDefaultSize(int width, int height)
{
    defaultWidth = width;
    defaultHeight = height;
    defaultSizeStored = true;
    saveEditorSettings();
}

void TonvaleGlidraAudioProcessorEditor::copyDefaultPresets(bool force)
{
    Orvane::Tonvale::EditorSettings::Values values{defaultWidth, defaultHeight, v100Copied, v101Copied};
    Orvane::Tonvale::EditorSettings::copyDefaultPresets(
        values, force, Orvane::Tonvale::EditorSettings::factoryPresetFolder(),
        Orvane::Tonvale::EditorSettings::userPresetFolder(),
        [this, &values]
        {
            // Saved at once, so that a crash or another instance cannot copy the set a second time. The
            // save brings in what other editors recorded meanwhile, which the rest of the copy goes by.
            v100Copied = values.v100Copied;
            v101Copied = values.v101Copied;
            saveEditorSettings();
            values.v100Copied = v100Copied;
            values.v101Copied = v101Copied;
        });
    v100Copied = values.v100Copied;
    v101Copied = values.v101Copied;
}

void TonvaleGlidraAudioProcessorEditor::refreshPresetListAndShow(const juce::String& presetPath)
{
    auto& list = topPanel_->getPresetList();
    list.refreshPresetList();
    list.showPresetName(presetPath);
}

bool TonvaleGlidraAudioProcessorEditor::createUserPresetFolder()
{
    const auto folder = TonvaleGlidraAudioProcessor::getUserPresetFolder();
    return Orvane::Tonvale::makeFolder(folder);
}

void TonvaleGlidraAudioProcessorEditor::setSettingsPanelVisible(bool shouldBeVisible)
{
    processor.settingsPanelVisible = shouldBeVisible;
    if (settingsPanel_ != nullptr)
        settingsPanel_->setVisible(shouldBeVisible);
}

//==============================================================================
void TonvaleGlidraAudioProcessorEditor::adoptModalWindow(juce::Component& window) const
{
    window.getProperties().set(modalOwnerProperty, modalOwnerTag);
}

bool TonvaleGlidraAudioProcessorEditor::ownsModalComponent(const juce::Component& modal) const
{
    if (isParentOf(&modal))
        return true;
    for (auto* c = &modal; c != nullptr; c = c->getParentComponent())
    {
        if (c->getProperties()[modalOwnerProperty].toString() == modalOwnerTag)
            return true;
        // A menu that one of this editor's controls opened (the options menu, the preset list, a
        // MIDI-learn menu): a desktop window of its own, known by its opener.
        if (auto* opener = Orvane::menuOpenerOf(*c); opener != nullptr && isParentOf(opener))
            return true;
    }
    return false;
}

juce::Array<juce::Component*> TonvaleGlidraAudioProcessorEditor::getOwnDesktopWindows() const
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent(i);
        if (window == nullptr)
            continue;
        const auto* opener = Orvane::menuTreeOpenerOf(*window);
        if (window == this || ownsModalComponent(*window) || (opener != nullptr && isParentOf(opener)))
            windows.add(window);
    }
    return windows;
}

void TonvaleGlidraAudioProcessorEditor::dismissOwnModalComponents()
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    juce::Array<juce::Component::SafePointer<juce::Component>> own;
    for (int i = 0; i < manager.getNumModalComponents(); ++i)
    {
        if (auto* modal = manager.getModalComponent(i); modal != nullptr && ownsModalComponent(*modal))
            own.add(modal);
    }
    // Ending one may delete another (a sub-menu with its menu), hence the safe pointers.
    for (auto& modal : own)
    {
        if (modal != nullptr)
            modal->exitModalState(0);
    }
}

//==============================================================================
namespace Orvane::Tonvale
{
juce::AudioProcessorEditor* createGlidraEditor(TonvaleGlidraAudioProcessor& processor)
{
    return new TonvaleGlidraAudioProcessorEditor(processor);
}
} // namespace Orvane::Tonvale
