#include "outside/BoundedFile.h"

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace BoundedFile
{
#if defined(_WIN32)
bool load(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (maxBytes < 0 || !file.existsAsFile() || file.getSize() > maxBytes)
        return false;
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    // One byte more than allowed tells a file that grew past the bound from one that ends at it.
    const auto read = in.readIntoMemoryBlock(bytes, (ssize_t)(maxBytes + 1));
    if ((juce::int64)read > maxBytes || in.getStatus().failed())
    {
        bytes.reset();
        return false;
    }
    return true;
}
#else
namespace
{
/** Closes the descriptor when the read ends, however it ends. */
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

bool load(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (maxBytes < 0 || file.getFullPathName().isEmpty())
        return false;

    // Opened without waiting: a named pipe would otherwise block the open until some writer appears, on the
    // message thread. What was opened is then asked what it is, so nothing can be swapped in between a
    // check and the open: only a regular file is read, anything else (a pipe, a device, a folder, a
    // socket) is refused at once as unreadable.
    Descriptor in;
    do
        in.fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (in.fd < 0 && errno == EINTR);
    if (in.fd < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode) || (juce::int64)status.st_size > maxBytes)
        return false;

    // One byte more than allowed tells a file that grew past the bound from one that ends at it.
    const auto limit = (size_t)maxBytes + 1;
    bytes.setSize(juce::jmin(limit, (size_t)status.st_size + 1));
    size_t total = 0;
    for (;;)
    {
        if (total == bytes.getSize())
        {
            if (total == limit)
                break;
            bytes.setSize(juce::jmin(limit, total * 2));
        }
        const auto got = ::read(in.fd, static_cast<char*>(bytes.getData()) + total, bytes.getSize() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            bytes.reset();
            return false;
        }
        if (got == 0)
            break;
        total += (size_t)got;
    }
    if ((juce::int64)total > maxBytes)
    {
        bytes.reset();
        return false;
    }
    bytes.setSize(total);
    return true;
}
#endif
} // namespace BoundedFile
