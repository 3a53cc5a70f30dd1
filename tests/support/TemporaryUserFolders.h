#pragma once

/** The user's documents folder and the shared application-data folder, as the framework's special
    locations give them, moved to fresh temporary folders for the lifetime of the object, so that a test can
    let code write settings and presets without touching the real ones. One way for both platforms:

    - Linux: HOME points at the temporary folder (the documents folder is HOME/Documents, no user-dirs file
      being there); the shared folder (/opt) cannot be moved and stays what it is.
    - Windows: the shell-folder registry values that the special locations are read from (the user's
      "Personal" and the machine's "Common AppData") name Documents and ProgramData folders inside the
      temporary folder. Under wine they live in the prefix, which CI makes afresh for each run.

    The previous values come back when the object goes, and the temporary folder is deleted. Objects nest
    (the newest wins). Main thread only; not for code running on other threads meanwhile.

    When the folders cannot be moved (no folder can be made, a registry value cannot be written, or the
    framework still names the old folders afterwards), the constructor puts back what it changed and throws
    std::runtime_error with the reason: the test (or its fixture, or the program's test environment) then
    fails with that message, and nothing runs against the real folders. */

#include <juce_core/juce_core.h>

namespace TestSupport
{
class TemporaryUserFolders
{
public:
    /** Makes a fresh folder inside `parent` (the system's temporary folder when none is given) and moves the
        folders into it; throws std::runtime_error with the reason when it cannot. */
    explicit TemporaryUserFolders(const juce::File& parent = {});
    ~TemporaryUserFolders();
    TemporaryUserFolders(const TemporaryUserFolders&) = delete;
    TemporaryUserFolders& operator=(const TemporaryUserFolders&) = delete;

    /** The temporary folder: the documents folder is inside it, and a test may use it as scratch space. */
    const juce::File& root() const noexcept { return root_; }
    /** Where the framework now puts the user's documents: root()/Documents. */
    juce::File documents() const { return root_.getChildFile("Documents"); }
    /** Where the framework now puts the shared application data: root()/ProgramData on Windows, the
        system's own folder on Linux. */
    juce::File shared() const;

    /** True where the shared folder moves with the documents folder (Windows). */
    static constexpr bool movesSharedFolder() noexcept
    {
#if defined(_WIN32)
        return true;
#else
        return false;
#endif
    }

private:
    void moveFolders();
    void restoreFolders();

    juce::File root_;
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
} // namespace TestSupport
