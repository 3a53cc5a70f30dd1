#pragma once

/** AAX_CChunkSnapshots: what a chunk's size queries made, per querying thread, so that a get writes into the
    host's record only what is known to fit it.

    A host asks for a chunk's size, allocates a record with that much room and hands it to a get, often on
    another thread, and other threads may ask meanwhile, or the state may grow. So a size query keeps the
    chunk's bytes as they are at that moment as its thread's own snapshot, and a get writes:
    - on a thread with a snapshot, exactly that snapshot (used up by the get), whatever was asked or changed
      since;
    - on a thread without one, the snapshot of the one query made since the last get, if there was exactly
      one (asked here, filled there);
    - otherwise the chunk as it is now, only when the record's size field (filled in by the host, > 0) says
      it has room for it;
    and in every case nothing larger than a size field the host filled in: a record reused with a stale,
    smaller field is refused. A refusal is AAX_ERROR_INCORRECT_CHUNK_SIZE and leaves the record untouched;
    the host's next query and get succeed.

    The table holds the snapshots of a bounded number of threads; a query from one thread more forgets the
    oldest, and that thread's get is then treated as one without a snapshot (never given another thread's).
    Not locked: the owner calls it under its chunk lock. Host threads only, never the audio thread.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_SPlugInChunk.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class AAX_CChunkSnapshots
{
public:
    /** A chunk's data bytes and the version its record carries (none: the record's field is left alone). */
    struct Snapshot
    {
        std::vector<uint8_t> data;
        std::optional<int32_t> version;
    };

    /** Keeps `snapshot` as the calling thread's own, made by its size query. */
    void Keep(Snapshot snapshot);

    /** Answers a get on the calling thread into `chunk`: writes the data, the size field and any version, or
        refuses (AAX_ERROR_INCORRECT_CHUNK_SIZE) and writes nothing. `makeCurrent` makes the chunk as it is
        now; it is called only when no snapshot applies and the record's size field gives a room, and may
        answer nothing (a refusal). */
    AAX_Result Fill(AAX_SPlugInChunk* chunk, const std::function<std::optional<Snapshot>()>& makeCurrent);

    /** Threads whose snapshots are kept at once. */
    static constexpr size_t kMaxThreads = 16;

private:
    struct Entry
    {
        uint32_t thread = 0; ///< 0: a free entry
        uint64_t asked = 0;  ///< when the query was made, to forget the oldest first
        Snapshot snapshot;
    };

    /** The snapshot a get on the calling thread may write, taken out of the table. */
    std::optional<Snapshot> Take();
    Entry* Find(uint32_t thread) noexcept;

    std::array<Entry, kMaxThreads> mEntries{};
    uint64_t mQueries = 0;
    /** Queries since the last get, and the thread of the last one. */
    uint32_t mQueriesSinceGet = 0;
    uint32_t mLastQueryThread = 0;
};
