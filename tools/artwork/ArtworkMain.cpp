// Writes every film strip of the editor as a PNG into the folder named on the command line.
#include "tools/artwork/FilmStripArt.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    // The framework's singletons that drawing text makes (the typeface cache) are deleted at the end, as
    // in any program of the framework: no leak report, no assertion.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    if (argc != 2)
    {
        std::cerr << "usage: glidra_artwork OUTPUT_DIR\n";
        return 2;
    }

    const juce::File outDir(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!outDir.createDirectory())
    {
        std::cerr << "glidra_artwork: cannot create " << argv[1] << "\n";
        return 1;
    }

    for (const auto& spec : GlidraArtwork::allStrips())
    {
        const auto image = GlidraArtwork::renderStrip(spec);
        const auto file = outDir.getChildFile(spec.fileName);
        file.deleteFile();

        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        if (out.failedToOpen() || !png.writeImageToStream(image, out))
        {
            std::cerr << "glidra_artwork: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
