// Usage: preset_scan_bench [SCALE...]
// Times one scan of the preset browser (Orvane::List::scanPresetFolderTree, what every opening of the list
// and every save runs) over trees built in a temporary folder, at 1x, 2x and 4x of each shape:
//   links   the preset folder holds N links to one folder of N empty sub-folders (N = 500 x scale): N x N
//           entries reached, of which the scan enters at most its limit of folders
//   folder  one folder of M presets (M = 50,000 x scale), of which the scan lists at most its limit (its
//           first presets by name while the folder can be read to its end within the scan's budget of
//           entries, none past it)
// For each it prints the entries on disk, the presets and sub-menus listed, and the best of three scans in
// milliseconds. A scan bounded by its budget costs about the same at every size; one that reads every way
// grows with the product. Linux: links are made with symlink(2); elsewhere the links shape is skipped.

#include "editor/PresetList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Figures
{
    int presets = 0;
    int subMenus = 0;
    double milliseconds = 0.0;
};

int countSubMenus(const juce::PopupMenu& menu)
{
    int count = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (const auto* sub = it.getItem().subMenu.get())
            count += 1 + countSubMenus(*sub);
    return count;
}

Figures scan(const juce::File& folder)
{
    Figures best;
    best.milliseconds = 1e300;
    for (int run = 0; run < 3; ++run)
    {
        juce::PopupMenu menu;
        juce::Array<juce::File> files;
        int counter = 0;
        const auto start = Clock::now();
        Orvane::List::scanPresetFolderTree(menu, folder, counter, "*.tgmp", files, true);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ms < best.milliseconds)
            best = {files.size(), countSubMenus(menu), ms};
    }
    return best;
}

bool writePresets(const juce::File& folder, int count)
{
    if (!folder.createDirectory())
        return false;
    for (int i = 0; i < count; ++i)
        if (!folder.getChildFile("Preset " + juce::String(i) + ".tgmp").replaceWithText("<p/>"))
            return false;
    return true;
}

void report(const char* shape, int scale, long long onDisk, const Figures& f)
{
    std::printf("%-7s %dx  %9lld entries on disk  %6d presets listed  %5d sub-menus  %9.1f ms\n", shape,
                scale, onDisk, f.presets, f.subMenus, f.milliseconds);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::atoi(argv[i]));
    if (scales.empty())
        scales = {1, 2, 4};

    const juce::TemporaryFile holder;
    const auto root = holder.getFile();
    if (!root.createDirectory())
    {
        std::fprintf(stderr, "preset_scan_bench: cannot create %s\n", root.getFullPathName().toRawUTF8());
        return 1;
    }

#if !defined(_WIN32)
    for (const int scale : scales)
    {
        const int n = 500 * scale;
        const auto presets = root.getChildFile("links" + juce::String(scale));
        const auto target = root.getChildFile("target" + juce::String(scale));
        if (!presets.createDirectory() || !target.createDirectory())
            return 1;
        for (int i = 0; i < n; ++i)
            if (!target.getChildFile("Folder " + juce::String(i)).createDirectory())
                return 1;
        for (int i = 0; i < n; ++i)
            if (!target.createSymbolicLink(presets.getChildFile("Link " + juce::String(i)), false))
                return 1;
        report("links", scale, (long long)n * n, scan(presets));
        presets.deleteRecursively(false);
        target.deleteRecursively(false);
    }
#endif
    for (const int scale : scales)
    {
        const int m = 50000 * scale;
        const auto folder = root.getChildFile("folder" + juce::String(scale));
        if (!writePresets(folder, m))
            return 1;
        report("folder", scale, m, scan(folder));
        folder.deleteRecursively(false);
    }
    root.deleteRecursively(false);
    return 0;
}
