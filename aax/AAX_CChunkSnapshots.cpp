#include "aax/AAX_CChunkSnapshots.h"

#include "aax/AAX_Platform.h"

#include <cstring>
#include <limits>

AAX_CChunkSnapshots::Entry* AAX_CChunkSnapshots::Find(uint32_t thread) noexcept
{
    for (auto& entry : mEntries)
        if (entry.thread == thread)
            return &entry;
    return nullptr;
}

void AAX_CChunkSnapshots::Keep(Snapshot snapshot)
{
    const uint32_t self = AAX::Platform::GetCurrentThreadId();
    Entry* entry = Find(self);
    if (entry == nullptr)
        entry = Find(0);
    if (entry == nullptr)
    {
        // Every entry is another thread's: the oldest query is forgotten (its thread's get is then refused
        // unless its record's size field gives the room), so that no host's threads make the table grow.
        entry = &mEntries[0];
        for (auto& candidate : mEntries)
            if (candidate.asked < entry->asked)
                entry = &candidate;
    }
    entry->thread = self;
    entry->asked = ++mQueries;
    entry->snapshot = std::move(snapshot);
    ++mQueriesSinceGet;
    mLastQueryThread = self;
}

std::optional<AAX_CChunkSnapshots::Snapshot> AAX_CChunkSnapshots::Take()
{
    const uint32_t self = AAX::Platform::GetCurrentThreadId();
    Entry* entry = Find(self);
    // A host may ask on one thread and fill on another: that is only known to be the record's size when no
    // other query came between.
    if (entry == nullptr && mQueriesSinceGet == 1)
        entry = Find(mLastQueryThread);
    mQueriesSinceGet = 0;
    if (entry == nullptr)
        return std::nullopt;
    std::optional<Snapshot> taken{std::move(entry->snapshot)};
    *entry = Entry{};
    return taken;
}

AAX_Result AAX_CChunkSnapshots::Fill(AAX_SPlugInChunk* chunk,
                                     const std::function<std::optional<Snapshot>()>& makeCurrent)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    // A size field the host filled in is the record's room; 0 (or less) says nothing about it.
    const size_t room = chunk->fSize > 0 ? static_cast<size_t>(chunk->fSize) : 0;
    std::optional<Snapshot> written = Take();
    if (!written && room > 0)
        written = makeCurrent();
    if (!written || written->data.empty() ||
        written->data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        (room > 0 && written->data.size() > room))
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    std::memcpy(AAX_ChunkData(chunk), written->data.data(), written->data.size());
    chunk->fSize = static_cast<int32_t>(written->data.size());
    if (written->version)
        chunk->fVersion = *written->version;
    return AAX_SUCCESS;
}
