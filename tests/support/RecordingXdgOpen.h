#pragma once

/** A recording `xdg-open` first on PATH, for tests of code that opens web pages or documents through the
    framework (which runs `xdg-open "X" || <browsers>` in a shell). Each call leaves one file holding its
    arguments; nothing is opened. PATH is restored when the object goes. */

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace TestSupport
{
/** Sets an environment variable of this process (POSIX setenv; the C run-time's own on Windows). */
inline void setEnvironmentVariable(const char* name, const char* value)
{
#if defined(_WIN32)
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

class RecordingXdgOpen
{
public:
    RecordingXdgOpen()
        // A name of its own: test programs run side by side, and two that picked the first free name at
        // the same moment would share (and delete) one folder.
        : dir(juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("glidra-xdg-open-" + juce::Uuid().toString())),
          oldPath(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")
    {
        dir.createDirectory();
        const auto script = dir.getChildFile("xdg-open");
        // Write under a temporary name and rename, so a reader never sees half a record.
        script.replaceWithText("#!/bin/sh\n"
                               "d=" +
                                   dir.getFullPathName().quoted('\'') +
                                   "\n"
                                   "printf '%s\\n' \"$@\" > \"$d/record.$$.tmp\" && mv \"$d/record.$$.tmp\" "
                                   "\"$d/record.$$\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        setEnvironmentVariable("PATH", (dir.getFullPathName() + ":" + oldPath).toRawUTF8());
    }

    ~RecordingXdgOpen()
    {
        setEnvironmentVariable("PATH", oldPath.toRawUTF8());
        dir.deleteRecursively();
    }

    RecordingXdgOpen(const RecordingXdgOpen&) = delete;
    RecordingXdgOpen& operator=(const RecordingXdgOpen&) = delete;

    /** The arguments of every call so far, one entry per call (arguments joined by new lines). */
    juce::StringArray calls() const
    {
        juce::StringArray result;
        for (const auto& f : dir.findChildFiles(juce::File::findFiles, false, "record.*"))
            if (!f.getFileName().endsWith(".tmp"))
                result.add(f.loadFileAsString().trimEnd());
        result.sort(false);
        return result;
    }

    /** Waits up to `timeoutMs` for at least `count` calls (the shell runs in a process of its own). */
    juce::StringArray waitForCalls(int count, int timeoutMs = 5000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
        auto result = calls();
        while (result.size() < count && juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep(10);
            result = calls();
        }
        return result;
    }

private:
    juce::File dir;
    juce::String oldPath;
};
} // namespace TestSupport
