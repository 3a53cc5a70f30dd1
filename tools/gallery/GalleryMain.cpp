// A sheet of every toolkit widget for a person to look at: the pedal face as the editor lays it out, each
// film strip in several positions and states, the SVG buttons in each state, the look-and-feel's menu,
// combo box, label, text buttons and corner resizer, the level meter, the vector slider, the audio
// device selector on the tests' device type, and the animations at chosen ticks.
#include "TestAudioDevices.h"

#include "widgets/Animations.h"
#include "widgets/AudioDeviceSelectorComponent.h"
#include "widgets/FilmStripWidgets.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Meter.h"
#include "widgets/MidiLearnWidgets.h"
#include "widgets/SharedConstants.h"
#include "widgets/Slider.h"
#include "widgets/SvgButtons.h"

#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Paints every widget offscreen onto one 1720 by 2100 ARGB sheet and writes it as gallery.png in
// the folder named by --out, printing the file's path on success. main creates a Sheet, which
// loads the embedded images once in its member initialisers and holds one look-and-feel that its
// drawing methods attach to widgets and detach again before returning. Each draw method builds
// short-lived widgets on the stack, gives them bounds at the origin, sets values without
// notification and hands them to place, which moves the graphics origin to the sheet position
// before painting. Animations are frozen by stopping their timers and calling timerCallback by
// hand a fixed number of times, so each picture shows a chosen tick.
juce::Image embedded(const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom(data, (size_t)size);
}

/** Paints a component at (x, y) of the sheet. */
void place(juce::Graphics& g, juce::Component& c, int x, int y)
{
    // The saved state restores the origin when place returns, so successive calls never add up
    // their offsets.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(x, y);
    // Paints the component and its children straight into the given context, so none of these
    // widgets needs a window, a parent or to be visible.
    c.paintEntireComponent(g, false);
}

// Every caption gets a fixed 600 by 18 box at (x, y), so captions are placed by their top-left
// corner just like components.
void caption(juce::Graphics& g, const juce::String& text, int x, int y)
{
    g.setColour(Orvane::textGrey);
    g.setFont(Orvane::LookAndFeel::getStandardFont());
    g.drawText(text, x, y, 600, 18, juce::Justification::left);
}

// Members initialise in declaration order, so every image is loaded before any draw method runs;
// ImageFileFormat::loadFrom gives an invalid Image when the data cannot be decoded, and the
// widgets then get that empty image.
struct Sheet
{
    Orvane::LookAndFeel lnf;
    juce::Image face = embedded(GlidraResources::pedal_face_png, GlidraResources::pedal_face_pngSize);
    juce::Image footSwitch = embedded(GlidraResources::foot_switch_png, GlidraResources::foot_switch_pngSize);
    juce::Image pedal =
        embedded(GlidraResources::expression_pedal_png, GlidraResources::expression_pedal_pngSize);
    juce::Image pitch = embedded(GlidraResources::pitch_knob_png, GlidraResources::pitch_knob_pngSize);
    juce::Image level = embedded(GlidraResources::level_knob_png, GlidraResources::level_knob_pngSize);
    juce::Image stepStartInc =
        embedded(GlidraResources::step_start_inc_png, GlidraResources::step_start_inc_pngSize);
    juce::Image stepStartDec =
        embedded(GlidraResources::step_start_dec_png, GlidraResources::step_start_dec_pngSize);
    juce::Image stepEndInc =
        embedded(GlidraResources::step_end_inc_png, GlidraResources::step_end_inc_pngSize);
    juce::Image stepEndDec =
        embedded(GlidraResources::step_end_dec_png, GlidraResources::step_end_dec_pngSize);

    /** The face at half scale with the controls where the editor puts them. */
    void drawPedal(juce::Graphics& g, int x, int y, float pedalPos, bool on)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(x, y);
        // The scale is applied after the origin, so the bounds below are in full-size face pixels:
        // the foot switch at 893, 1004 lands 446.5, 502 pixels from (x, y).
        g.addTransform(juce::AffineTransform::scale(0.5f));
        g.drawImageAt(face, 0, 0);

        // The controls are rebuilt on each call, so the two pedal pictures share no widget state.
        Orvane4StateButton3PDTMidiLearn onSwitch("onSwitch_");
        onSwitch.setImage(footSwitch);
        onSwitch.setToggleState(on, juce::dontSendNotification);
        onSwitch.setBounds(893, 1004, 122, 224);

        OrvaneKnobMidiLearn pedalKnob("pedalPosKnob_");
        pedalKnob.setImage(pedal, 33, false);
        pedalKnob.setValue(pedalPos, juce::dontSendNotification);
        pedalKnob.setBounds(263, 124, 452, 1058);

        OrvanePitchSemiToneKnob startKnob("pitchStartKnob_"), endKnob("pitchEndKnob_");
        for (auto* k : {&startKnob, &endKnob})
            k->setImage(pitch, 50, false);
        // These are the fractions the demo's choiceFor gives for 0 and +12 semitones, 25/49 and
        // 37/49.
        startKnob.setValue(25.0 / 49.0, juce::dontSendNotification);
        endKnob.setValue(37.0 / 49.0, juce::dontSendNotification);
        startKnob.setBounds(764, 246, 64, 58);
        endKnob.setBounds(897, 246, 64, 58);

        Orvane2StateKickButton startInc("a"), startDec("b"), endInc("c"), endDec("d");
        startInc.setImage(stepStartInc);
        startDec.setImage(stepStartDec);
        endInc.setImage(stepEndInc);
        endDec.setImage(stepEndDec);
        startInc.setBounds(842, 247, 24, 32);
        startDec.setBounds(842, 279, 24, 32);
        endInc.setBounds(975, 247, 24, 32);
        endDec.setBounds(975, 279, 24, 32);

        OrvaneKnob10 wet("wetLevelKnob_"), dry("dryLevelKnob_");
        wet.setImage(level, 101, false);
        dry.setImage(level, 101, false);
        wet.setValue(0.8, juce::dontSendNotification);
        dry.setValue(0.35, juce::dontSendNotification);
        wet.setBounds(756, 394, 88, 88);
        dry.setBounds(887, 394, 88, 88);

        // Each control is painted at its own bounds' position, which is still under the half-scale
        // transform, so it lands on its spot of the scaled face.
        for (juce::Component* c :
             std::initializer_list<juce::Component*>{&onSwitch, &pedalKnob, &startKnob, &endKnob, &startInc,
                                                     &startDec, &endInc, &endDec, &wet, &dry})
            place(g, *c, c->getX(), c->getY());
    }

    // Spreads count knobs evenly from 0 to 1, each w + 8 pixels to the right of the last; with
    // count 7 the values are 0, 1/6, 2/6 up to 1. count must be above 1, since the step divides by
    // count - 1.
    void drawKnobRow(juce::Graphics& g, const juce::Image& strip, int frames, int w, int h, int x, int y,
                     int count)
    {
        for (int i = 0; i < count; ++i)
        {
            OrvaneKnob knob("k");
            knob.setImage(strip, frames, false);
            knob.setBounds(0, 0, w, h);
            knob.setValue((double)i / (count - 1), juce::dontSendNotification);
            place(g, knob, x + i * (w + 8), y);
        }
    }

    void drawSvgButtons(juce::Graphics& g, int x, int y)
    {
        // Paints one button six times in a row, 48 pixels apart: off in normal, over and down,
        // then on in the same three states, and detaches the look-and-feel before the button is
        // destroyed.
        auto row = [&](auto& button, int rowY)
        {
            button.setLookAndFeel(&lnf);
            button.setBounds(0, 0, 40, 40);
            int column = 0;
            for (bool on : {false, true})
                for (auto state :
                     {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
                {
                    button.setToggleState(on, juce::dontSendNotification);
                    // setState forces the visual state directly, so over and down can be shown
                    // without a mouse.
                    button.setState(state);
                    place(g, button, x + column++ * 48, rowY);
                }
            button.setLookAndFeel(nullptr);
        };
        Orvane::Button::Copy copy;
        Orvane::Button::Next next;
        Orvane::Button::Prev prev;
        Orvane::Button::Gear gear;
        Orvane::Button::Hamburger hamburger;
        Orvane::Button::Logo logo;
        row(copy, y);
        row(next, y + 48);
        row(prev, y + 96);
        row(gear, y + 144);
        row(hamburger, y + 192);
        row(logo, y + 240);
    }

    void drawLookAndFeelSamples(juce::Graphics& g, int x, int y)
    {
        // A menu as the MIDI-learn widgets show it, one row highlighted, plus a ticked and a sub-menu row.
        const int menuW = 190, rowH = 24;
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(x, y);
            // The background is sized for five full rows plus 4, which leaves room below the rows
            // actually drawn, since the separator takes 8 pixels instead of 24.
            lnf.drawPopupMenuBackground(g, menuW, rowH * 5 + 4);
            struct Row
            {
                const char* text;
                bool separator, highlighted, ticked, sub;
            };
            const Row rows[] = {{"Learn", false, true, false, false},
                                {"", true, false, false, false},
                                {"Clear Controllers", false, false, false, false},
                                {"Ticked item", false, false, true, false},
                                {"Sub-menu", false, false, false, true}};
            // Rows start 2 pixels down, and each row's origin moves by its own height, so the
            // separator row is only 8 high.
            int rowY = 2;
            for (const auto& r : rows)
            {
                juce::Graphics::ScopedSaveState rowState(g);
                g.setOrigin(0, rowY);
                lnf.drawPopupMenuItem(g, {0, 0, menuW, r.separator ? 8 : rowH}, r.separator, true,
                                      r.highlighted, r.ticked, r.sub, r.text, {}, nullptr, nullptr);
                rowY += r.separator ? 8 : rowH;
            }
        }

        juce::ComboBox combo;
        combo.setLookAndFeel(&lnf);
        combo.addItem("Factory preset", 1);
        combo.setSelectedId(1, juce::dontSendNotification);
        combo.setBounds(0, 0, 170, 26);
        place(g, combo, x + 210, y);
        combo.setLookAndFeel(nullptr);

        juce::Label label({}, "LPF DRY IN");
        label.setLookAndFeel(&lnf);
        label.setBounds(0, 0, 170, 24);
        place(g, label, x + 210, y + 36);
        label.setLookAndFeel(nullptr);

        // The three buttons are painted twice at the same spots: the second pass, after A is
        // toggled on and C disabled, paints over the first, so the sheet shows the changed states.
        juce::TextButton on("A"), off("B"), disabled("C");
        int column = 0;
        for (auto* b : {&on, &off, &disabled})
        {
            b->setLookAndFeel(&lnf);
            b->setBounds(0, 0, 50, 30);
            b->setColour(juce::TextButton::textColourOnId, Orvane::fxOrange);
            place(g, *b, x + 210 + column++ * 56, y + 66);
        }
        on.setToggleState(true, juce::dontSendNotification);
        disabled.setEnabled(false);
        column = 0;
        for (auto* b : {&on, &off, &disabled})
        {
            place(g, *b, x + 210 + column++ * 56, y + 66);
            b->setLookAndFeel(nullptr);
        }

        for (int i = 0; i < 3; ++i)
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(x + 210 + i * 40, y + 110);
            // The two flags are the mouse-over and dragging states: i = 0 neither, i = 1 over, i =
            // 2 over and dragging.
            lnf.drawCornerResizer(g, 20, 20, i >= 1, i == 2);
        }
    }

    /** The logo strip at five frames, the scrolling names part-way up, a scrambled string mid-change. */
    void drawAnimations(juce::Graphics& g, int x, int y)
    {
        const auto logo = embedded(GlidraResources::about_logo_png, GlidraResources::about_logo_pngSize);
        Orvane::Animation::Strip strip(logo, 240);
        // With its timer stopped the strip moves only on the manual timerCallback calls below, so
        // the frames are the same on every run.
        strip.stopTimer();
        strip.setBounds(0, 0, 88, 88);
        // shown counts ticks already given, so the inner loop adds only the difference: 0 ticks
        // for column 0, then 8, 9, 9 and 9, 35 in all.
        for (int shown = 1, column = 0; column < 5; ++column)
        {
            // Frames 1, 9, 18, 27 and 36: one tick moves one frame forwards.
            for (const int target = column == 0 ? 1 : column * 9; shown < target; ++shown)
                strip.timerCallback();
            place(g, strip, x + column * 96, y);
        }

        Orvane::Animation::ScrollingString names(&Orvane::creditNames);
        names.stopTimer();
        names.setBounds(0, 0, 200, 90);
        names.setFont(juce::Font(Orvane::openSansRegular.get()));
        names.setFontScale(1.0f);
        // Forty manual ticks move the names part-way through their scroll; the timer is stopped,
        // so the sheet always shows that same offset.
        for (int tick = 0; tick < 40; ++tick)
            names.timerCallback();
        {
            // A parent clips the block to the component, as the About box does.
            juce::Graphics::ScopedSaveState state(g);
            // The clip is the widget's area at its sheet position, so text scrolled past its
            // bounds does not spill onto the rest of the sheet.
            g.reduceClipRegion(x, y + 100, names.getWidth(), names.getHeight());
            place(g, names, x, y + 100);
        }

        // The widget is given a pointer to the word list, and a static array keeps that list alive
        // for as long as the widget could read it.
        static const juce::StringArray words{"GLIDRA", "TONVALE"};
        Orvane::Animation::ScrambledString scrambled(&words);
        scrambled.stopTimer();
        scrambled.setBounds(0, 0, 240, 30);
        scrambled.setFont(juce::Font(Orvane::openSansBold.get()).withHeight(22.0f));
        scrambled.setTextColour(Orvane::fxOrange);
        for (int tick = 0; tick < 4; ++tick)
            scrambled.timerCallback();
        place(g, scrambled, x + 220, y + 130);
    }

    void drawMeters(juce::Graphics& g, int x, int y)
    {
        int column = 0;
        // Six meters 124 pixels apart, each with its level printed to two decimals under it, 44
        // pixels in from the column's left edge.
        for (float level : {0.0f, 0.1f, 0.35f, 0.7f, 0.9f, 1.0f})
        {
            Orvane::Meter meter;
            meter.setBounds(0, 0, 116, 60);
            meter.setLevel(level);
            place(g, meter, x + column * 124, y);
            caption(g, juce::String(level, 2), x + column * 124 + 44, y + 58);
            ++column;
        }
    }

    void drawSliders(juce::Graphics& g, int x, int y)
    {
        // The pan slider's value label takes its look from its parents, so show it as a toolkit window
        // would, with the toolkit's look-and-feel as the default.
        juce::LookAndFeel::setDefaultLookAndFeel(&lnf);
        const double values[] = {0.0, 0.3, 0.5, 0.8};
        // The layout number goes to the constructor, so three rows of four sliders show each
        // layout at the values 0, 0.3, 0.5 and 0.8, 60 pixels between rows.
        for (int layout = 0; layout < 3; ++layout)
            for (int i = 0; i < 4; ++i)
            {
                Orvane::Slider slider(layout);
                slider.setBounds(0, 0, 150, 45);
                slider.getSlider().setValue(values[i], juce::dontSendNotification);
                // The value was set without notification, so updateLabels is called here so the
                // labels reflect that value.
                slider.updateLabels();
                place(g, slider, x + i * 166, y + layout * 60);
            }
        // The default is cleared before lnf is destroyed with the Sheet, so no component can be
        // left using it.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** The selector as a user would see it: one device type with separate inputs and outputs, advanced
        settings shown, two MIDI inputs (one on) and a chosen MIDI output. */
    void drawDeviceSelector(juce::Graphics& g, int x, int y)
    {
        // One output-only device with four channels and a control panel and one input-only device
        // with two channels, both under a single device type.
        WidgetsTest::TestDeviceInfo out, in;
        out.name = "Studio Out 1-4";
        out.outputChannels = {"Out 1", "Out 2", "Out 3", "Out 4"};
        out.hasControlPanel = true;
        in.name = "Studio In 1-2";
        in.inputChannels = {"Input 1", "Input 2"};
        std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
        types.push_back(std::make_unique<WidgetsTest::TestAudioIODeviceType>(
            "Test devices", true, std::vector<WidgetsTest::TestDeviceInfo>{out},
            std::vector<WidgetsTest::TestDeviceInfo>{in}));
        WidgetsTest::TestDeviceManager manager(std::move(types));
        manager.initialise(2, 2, nullptr, false);

        WidgetsTest::TestMidiDeviceLists midi;
        midi.inputs.add(juce::MidiDeviceInfo("Keyboard", "k"));
        midi.inputs.add(juce::MidiDeviceInfo("Pad controller", "p"));
        // Only the keyboard's identifier is enabled, so one of the two MIDI inputs shows as on.
        midi.enabledInputs.add("k");
        midi.outputs.add(juce::MidiDeviceInfo("Synth module", "s"));
        midi.defaultOutput = "s";

        Orvane::AudioDeviceSelectorComponent selector(manager, 0, 2, 0, 4, true, true, true, true, &midi);
        selector.setLookAndFeel(&lnf);
        selector.setBounds(0, 0, 600, 400);
        // Walks two levels of children and switches on every toggling text button, calling onClick
        // as a real click would, so the sections those buttons open are shown; resized afterwards
        // lays the selector out again for them.
        for (auto* child : selector.getChildren())
            for (auto* grandChild : child->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*>(grandChild);
                    button != nullptr && button->getClickingTogglesState())
                {
                    button->setToggleState(true, juce::dontSendNotification);
                    button->onClick();
                }
        selector.resized();

        {
            juce::Graphics::ScopedSaveState state(g);
            g.setColour(juce::Colours::black);
            // The selector's area is filled black first, so the sheet's own background does not
            // show through wherever the selector leaves pixels unpainted.
            g.fillRect(x, y, selector.getWidth(), selector.getHeight());
        }
        place(g, selector, x, y);
        selector.setLookAndFeel(nullptr);
    }
};
} // namespace

int main(int argc, char* argv[])
{
    // The folder defaults to out; when --out appears more than once the last one wins, and a final
    // --out with no value is ignored.
    juce::String outDir("out");
    for (int i = 1; i < argc; ++i)
        if (juce::String(argv[i]) == "--out" && i + 1 < argc)
            outDir = argv[++i];

    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(outDir);
    // createDirectory also succeeds when the folder already exists, so reruns write into the same
    // place.
    if (!folder.createDirectory())
    {
        std::cerr << "glidra_gallery: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The image starts cleared to transparent; fillAll then covers all of it with the dark
    // background.
    juce::Image sheet(juce::Image::ARGB, 1720, 2100, true);
    {
        // The scope ends the Graphics context and destroys the Sheet and its look-and-feel before
        // the sheet is encoded as PNG.
        Sheet s;
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff101011));

        caption(g, "Pedal face, toe up, effect off", 20, 8);
        s.drawPedal(g, 20, 30, 0.0f, false);
        caption(g, "Pedal face, toe down, effect on", 700, 8);
        s.drawPedal(g, 700, 30, 1.0f, true);

        int y = 700;
        caption(g, "Expression pedal frames 0, 8, 16, 24, 32 (quarter size)", 20, y);
        // Values 0, 0.25, 0.5, 0.75 and 1 on the 33-frame strip give frames 0, 8, 16, 24 and 32,
        // each drawn at quarter scale 124 pixels apart.
        for (int i = 0; i < 5; ++i)
        {
            OrvaneKnob knob("pedal");
            knob.setImage(s.pedal, 33, false);
            knob.setBounds(0, 0, 452, 1058);
            knob.setValue(i * 0.25, juce::dontSendNotification);
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(20 + i * 124, y + 22);
            g.addTransform(juce::AffineTransform::scale(0.25f));
            knob.paintEntireComponent(g, false);
        }

        caption(g, "Foot switch: off, off pressed, on, on pressed", 660, y);
        for (int frame = 0; frame < 4; ++frame)
        {
            Orvane4StateButton3PDT sw("sw");
            sw.setImage(s.footSwitch);
            sw.setBounds(0, 0, 122, 224);
            sw.setToggleState(frame >= 2, juce::dontSendNotification);
            // The switch is painted into its own image through paintButton so the pressed state
            // can be passed in directly: frame % 2 picks pressed, frame >= 2 picks on.
            juce::Image one(juce::Image::ARGB, 122, 224, true);
            juce::Graphics og(one);
            sw.paintButton(og, false, frame % 2 == 1);
            g.drawImageAt(one, 660 + frame * 130, y + 22);
        }

        caption(g, "Pitch knob", 660, y + 260);
        s.drawKnobRow(g, s.pitch, 50, 64, 58, 660, y + 282, 7);
        caption(g, "Level knob", 660, y + 350);
        s.drawKnobRow(g, s.level, 101, 88, 88, 660, y + 372, 5);

        caption(g, "Step buttons: up, pressed", 660, y + 470);
        int column = 0;
        // Four strips, each up then pressed, give eight images 32 pixels apart.
        for (const auto* strip : {&s.stepStartInc, &s.stepStartDec, &s.stepEndInc, &s.stepEndDec})
            for (bool down : {false, true})
            {
                Orvane2StateKickButton kick("k");
                kick.setImage(*strip);
                kick.setBounds(0, 0, 24, 32);
                juce::Image one(juce::Image::ARGB, 24, 32, true);
                juce::Graphics og(one);
                kick.paintButton(og, false, down);
                g.drawImageAt(one, 660 + column++ * 32, y + 492);
            }

        // Every knob variant on the level strip at 0.3, with the text it shows for that value.
        caption(g, "Knob variants at 0.3 (their value texts)", 20, y + 560);
        {
            // Every variant is held as an OrvaneKnob pointer, so all get the same setup while
            // getTextFromValue below still comes from each variant's own type.
            std::vector<std::pair<const char*, std::unique_ptr<OrvaneKnob>>> knobs;
            knobs.emplace_back("OrvaneKnob", std::make_unique<OrvaneKnob>("k"));
            knobs.emplace_back("OrvaneKnob10", std::make_unique<OrvaneKnob10>("k"));
            knobs.emplace_back("OutputFilterHp", std::make_unique<OrvaneOutputFilterHpKnob>("k"));
            knobs.emplace_back("OutputFilterLp", std::make_unique<OrvaneOutputFilterLpKnob>("k"));
            knobs.emplace_back("PlusMin10", std::make_unique<OrvaneKnobPlusMin10>("k"));
            knobs.emplace_back("TrebleBoosterFreq", std::make_unique<OrvaneTrebleBoosterFreqKnob>("k"));
            knobs.emplace_back("PitchSemiTone", std::make_unique<OrvanePitchSemiToneKnob>("k"));
            knobs.emplace_back("Lin2dB", std::make_unique<OrvaneKnobLin2dB>("k"));
            int x = 20;
            for (auto& [name, knob] : knobs)
            {
                knob->setImage(s.level, 101, false);
                knob->setBounds(0, 0, 88, 88);
                knob->setValue(0.3, juce::dontSendNotification);
                place(g, *knob, x + 20, y + 584);
                caption(g, name, x, y + 676);
                // The second caption shows the text each variant gives for the value 0.3, so their
                // value mappings can be compared side by side.
                caption(g, knob->getTextFromValue(knob->getValue()), x, y + 694);
                x += 140;
            }
        }

        // The plain four-state button and the LED variant on the foot-switch strip.
        caption(
            g,
            "Orvane4StateButton off/on, 3PDTLed on with LED dark/lit, kick button two-picture mode up/down",
            20, y + 724);
        {
            int x = 20;
            auto drawButton = [&](juce::Button& b, bool highlighted, bool down)
            {
                // Each picture is painted at half the foot switch's size into its own image; a
                // button of neither cast type leaves the image blank but still takes a 70-pixel
                // column.
                juce::Image one(juce::Image::ARGB, 61, 112, true);
                juce::Graphics og(one);
                if (auto* four = dynamic_cast<Orvane4StateButton*>(&b))
                    four->paintButton(og, highlighted, down);
                else if (auto* kick = dynamic_cast<Orvane2StateKickButton*>(&b))
                    kick->paintButton(og, highlighted, down);
                g.drawImageAt(one, x, y + 746);
                x += 70;
            };
            Orvane4StateButton plain("plain");
            plain.setImage(s.footSwitch);
            plain.setBounds(0, 0, 61, 112);
            drawButton(plain, false, false);
            plain.setToggleState(true, juce::dontSendNotification);
            drawButton(plain, false, false);

            Orvane4StateButton3PDTLed led("led");
            led.setImage(s.footSwitch);
            led.setBounds(0, 0, 61, 112);
            led.setToggleState(true, juce::dontSendNotification);
            drawButton(led, false, false);
            led.setLedOn(true);
            drawButton(led, false, false);

            Orvane2StateKickButton kick("kick");
            // Two-picture mode takes the strip's top 122 by 224 frame and the frame just below it
            // as the up and down images.
            kick.setImages(s.footSwitch.getClippedImage({0, 0, 122, 224}),
                           s.footSwitch.getClippedImage({0, 224, 122, 224}));
            kick.setBounds(0, 0, 61, 112);
            drawButton(kick, false, false);
            drawButton(kick, false, true);
        }

        caption(g, "SVG buttons: off normal/over/down, on normal/over/down", 1200, y);
        s.drawSvgButtons(g, 1200, y + 22);

        caption(g, "Look-and-feel: menu, combo box, label, text buttons, resizer", 1200, y + 320);
        s.drawLookAndFeelSamples(g, 1200, y + 342);

        caption(g, "Animations: logo frames 1, 9, 18, 27, 36; scrolling names; scrambled text", 1200,
                y + 520);
        s.drawAnimations(g, 1200, y + 542);

        // The bottom band starts at a fixed 1600, below the tallest block above it.
        y = 1600;
        caption(g, "Level meter at 0, 0.1, 0.35, 0.7, 0.9 and 1", 20, y);
        s.drawMeters(g, 20, y + 22);
        caption(g, "Vector slider: level, pan and mix layouts at 0, 0.3, 0.5 and 0.8", 20, y + 110);
        s.drawSliders(g, 20, y + 132);
        caption(g, "Audio device selector on the tests' device type, advanced settings shown", 780, y);
        s.drawDeviceSelector(g, 780, y + 22);
    }

    const auto file = folder.getChildFile("gallery.png");
    // juce::FileOutputStream appends to an existing file, so the old gallery.png is deleted first
    // to avoid writing after stale data.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (out.failedToOpen() || !png.writeImageToStream(sheet, out))
    {
        std::cerr << "glidra_gallery: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    // The path goes to standard output only when the PNG was written.
    std::cout << file.getFullPathName() << "\n";
    return 0;
}
