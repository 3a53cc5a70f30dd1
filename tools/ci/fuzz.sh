#!/usr/bin/env bash
# Fuzzing: builds every tests/fuzz/fuzz_*.cpp as a libFuzzer target with clang (address and undefined
# sanitizers, the whole tree instrumented for coverage) and runs each for about a minute on a scratch copy of
# its seed corpus in tests/fuzz/corpus/<target>/ (small seeds, committed) plus large seeds up to the size
# bounds that this script writes into the scratch copy, printing each target's inputs and executions per
# second. A crash, sanitizer report, broken invariant or input that takes longer than the per-input timeout
# below (a parser that is slow on some input is a finding, not a pass) fails the check; the reproducer is kept
# in <build>/fuzz-artifacts/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${GLIDRA_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${GLIDRA_FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLIDRA_BUILD_FUZZ=ON -DGLIDRA_BUILD_TESTS=ON -DGLIDRA_BUILD_BENCH=OFF -DGLIDRA_WERROR=OFF \
    -DGLIDRA_SANITIZE=fuzzer-no-link,address,undefined >/dev/null

targets=()
for source in "$here"/tests/fuzz/fuzz_*.cpp; do
    [ -e "$source" ] || continue
    targets+=("$(basename "$source" .cpp)")
done
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz: no targets"
    exit 0
fi
cmake --build "$dir" --target "${targets[@]}" -j "$(nproc)"

# The readers' size bounds (outside/InputLimits.h, aax/AAX_CChunkDataParser.h): a host state block 1 MiB, a
# preset file 256 KiB, a controls chunk 64 KiB. Anything larger is refused before a byte of it is read, so
# longer inputs would only repeat that refusal. Each target's -max_len is its reader's bound and a little more,
# so that inputs on both sides of the bound are tried: the state targets (whose inputs are also wrapped as a
# block, 9 bytes longer) and the chunk target (a selector byte, then the chunk: 'juce' up to the state bound,
# 'elck' across its own) take 1 MiB + 64 bytes, the preset target 256 KiB + 64 bytes.
state_bound=$((1 << 20))
preset_bound=$((256 << 10))
controls_bound=$((64 << 10))
max_len_of() {
    case "$1" in
        fuzz_preset) echo $((preset_bound + 64)) ;;
        *) echo $((state_bound + 64)) ;;
    esac
}

# The per-input timeout. Every reader is to run in time linear in its input. The slowest inputs at max_len are
# the large seeds below, each read whole: the state at every bound at once (1,024 names, 32,768 nodes and
# attributes, nesting 64 deep, 1 MiB) takes 0.35 to 1.0 s in this instrumented build, the states filled with
# value elements 0.13 to 0.6 s, the presets 0.08 to 0.4 s, the chunks 0.04 s (measured on an 8-core machine
# shared with other builds and three other fuzzers, load 20 to 22; the first input of a process also makes
# the processor). 20 s leaves them a margin of twenty, so no linear input fails because the machine is busy.
# A hang still fails: an input that never returns, or a reading that is quadratic in some shape, which at these
# sizes costs far more (a 1 MiB state of distinct element names in descending order, which the framework's
# name pool inserts one by one at the front, took 71 s here).
timeout_seconds=20

# Large seeds, made here so that megabytes are not committed: documents filled to the bound and just past it.
# fill FILE SIZE HEAD ITEM TAIL: HEAD, as many whole lines of ITEM as fit, spaces, then TAIL; exactly SIZE bytes.
fill() {
    local file="$1" size="$2" head="$3" item="$4" tail="$5"
    local room=$((size - ${#head} - ${#tail}))
    local count=$((room / (${#item} + 1)))
    {
        printf '%s' "$head"
        (yes "$item" || true) | head -n "$count"
        head -c $((room - count * (${#item} + 1))) /dev/zero | tr '\0' ' '
        printf '%s' "$tail"
    } >"$file"
}
# pad FILE SIZE SOURCE BYTE: SOURCE, then BYTE (a tr character: '\0', ' ', '\n') up to exactly SIZE bytes.
pad() {
    local file="$1" size="$2" source="$3" byte="$4"
    { cat "$source"; head -c $((size - $(wc -c <"$source"))) /dev/zero | tr '\0' "$byte"; } >"$file"
}
# at_every_bound FILE SIZE HEAD TAIL NODES ATTRIBUTES NAMES DEPTH ATTRIBUTE_BOUND: HEAD (holding NODES
# elements and text elements, ATTRIBUTES attributes, NAMES distinct names, open to DEPTH levels), then elements
# that bring the document exactly to the XML reader's bounds (xml/XmlInput.h): nesting 64 deep, 1,024 distinct
# names, 32,768 nodes and, when ATTRIBUTE_BOUND is 1, 32,768 attributes (up to 256 on an element), then
# spaces and TAIL; exactly SIZE bytes. Every name it adds is a lower-case letter and digits, so it is no
# name the readers know: the whole document is read, and nothing of it changes the state.
at_every_bound() {
    local file="$1" size="$2" head="$3" tail="$4"
    awk -v size="$size" -v head="$head" -v tail="$tail" -v nodes="$5" -v attributes="$6" -v names="$7" \
        -v depth="$8" -v attributeBound="$9" 'BEGIN {
        maxDepth = 64; maxNames = 1024; maxNodes = 32768; maxAttributes = 32768; perElement = 256
        body = ""
        # The nesting: "d" elements down to the deepest level, closed at once.
        for (i = depth; i < maxDepth; ++i) { body = body "<d>"; ++nodes }
        for (i = depth; i < maxDepth; ++i) body = body "</d>"
        ++names
        # The names: empty elements n0001..., up to the bound ("e" is the one name left for the rest).
        newNames = maxNames - names - 1
        for (i = 1; i <= newNames; ++i) { body = body sprintf("<n%04d/>", i); ++nodes }
        # The attributes: elements "e" with up to 256 of them, named n0001... (distinct on each element).
        if (attributeBound == 1) {
            while (attributes < maxAttributes) {
                count = maxAttributes - attributes; if (count > perElement) count = perElement
                body = body "<e"
                for (i = 1; i <= count; ++i) body = body sprintf(" n%04d=\"\"", i)
                body = body "/>"; attributes += count; ++nodes
            }
        }
        # The nodes: elements "e" with a text (two nodes), then one empty one if a node is left.
        while (nodes + 2 <= maxNodes) { body = body "<e>1</e>"; nodes += 2 }
        if (nodes < maxNodes) { body = body "<e/>"; ++nodes }
        room = size - length(head) - length(body) - length(tail)
        if (room < 0) { print "fuzz: a seed at every bound does not fit in " size " bytes" > "/dev/stderr"; exit 1 }
        printf "%s%s", head, body
        for (i = 0; i < room; ++i) printf " "
        printf "%s", tail
    }' >"$file"
}
large_seeds() {
    local target="$1" out="$2" corpus="$here/tests/fuzz/corpus/$1"
    # A value element as the product writes one, its number written out to 40 digits: long enough that a
    # document filled with them to the size bound holds fewer nodes than the element bound (with the
    # product's own 58 bytes a state at 1 MiB would hold 36,000 and be refused unread).
    local value='<Value property="pedalPos" type="number">0.500000000000000000000000000000000000000</Value>'
    local patch='<orvanePatch version="1.0"><DeviceName>Tonvale Glidra</DeviceName>'
    local properties='<Properties deviceProductID="com.orvane.TonvaleGlidra" deviceVersion="1.0.4" presetVersion="1.2"'
    case "$target" in
        fuzz_state | fuzz_program_state)
            # Raw text, and wrapped as a block 9 bytes longer: at the bound, and one byte past it.
            local head="$patch$properties activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"\">"
            local tail='</Channel></Preset></Properties></orvanePatch>'
            fill "$out/large-values-at-bound.xml" $((state_bound - 9)) "$head" "$value" "$tail"
            fill "$out/large-values-past-bound.xml" $((state_bound - 8)) "$head" "$value" "$tail"
            local sample="$corpus/whole-default.xml"
            if [ "$target" = fuzz_program_state ]; then
                sample="$corpus/current-default.xml"
            fi
            pad "$out/large-padded-at-bound.xml" $((state_bound - 9)) "$sample" ' '
            # Names, nesting, nodes and attributes each exactly at its bound, at the size bound: the
            # costliest document that is read whole (head: 6 nodes, 9 attributes, 14 names, 4 levels).
            at_every_bound "$out/large-every-bound.xml" $((state_bound - 9)) "$head" "$tail" 6 9 14 4 1
            ;;
        fuzz_preset)
            fill "$out/large-values-at-bound.tgmp" "$preset_bound" "$patch$properties>" "$value" '</Properties></orvanePatch>'
            pad "$out/large-padded-at-bound.tgmp" "$preset_bound" "$corpus/default.tgmp" '\n'
            # Names and nesting at their bounds, nodes to the size bound (32,768 nodes need more bytes).
            at_every_bound "$out/large-every-bound.tgmp" "$preset_bound" "$patch$properties>" \
                '</Properties></orvanePatch>' 4 4 7 2 0
            ;;
        fuzz_chunks)
            # The selector byte, then the data: 'elck' (selector 1) filled with zero bytes to its bound and
            # one value past it, and a 'juce' chunk (selector 0) one byte past the state bound.
            pad "$out/large-controls-at-bound" $((controls_bound + 1)) "$corpus/controls-nine-doubles" '\0'
            pad "$out/large-controls-past-bound" $((controls_bound + 5)) "$corpus/controls-nine-doubles" '\0'
            pad "$out/large-processor-past-bound" $((state_bound + 2)) "$corpus/processor-state" ' '
            ;;
    esac
}

mkdir -p "$dir/fuzz-artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# A test program that cannot get what it needs fails with the reason instead of skipping.
export GLIDRA_TESTS_NO_SKIP=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in "${targets[@]}"; do
    max_len="$(max_len_of "$target")"
    echo "--- $target (${seconds}s, inputs up to $max_len bytes)"
    mkdir -p "$scratch/$target"
    if [ -d "$here/tests/fuzz/corpus/$target" ]; then
        cp -R "$here/tests/fuzz/corpus/$target/." "$scratch/$target/"
    fi
    large_seeds "$target" "$scratch/$target"
    # The large seeds below a bound must be read whole, or the timeout's margin would be measured on
    # documents refused unread: each is run once so, and one that is refused fails the check.
    whole=()
    for seed in "$scratch/$target"/large-*; do
        case "$seed" in *past-bound* | */large-controls-* | */large-processor-*) continue ;; esac
        whole+=("$seed")
    done
    if [ "${#whole[@]}" -gt 0 ] && ! GLIDRA_FUZZ_EXPECT_READ=1 "$dir/tests/fuzz/$target" "${whole[@]}" \
        >"$dir/fuzz-artifacts/$target-whole.log" 2>&1; then
        tail -n 20 "$dir/fuzz-artifacts/$target-whole.log"
        echo "fuzz: $target: a large seed made to be read whole was refused"
        exit 1
    fi
    # libFuzzer prints a line per corpus change; keep that in a log and show it only when the run fails.
    log="$dir/fuzz-artifacts/$target.log"
    if ! "$dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout_seconds" \
        -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/fuzz-artifacts/$target-" "$scratch/$target" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzz: $target failed (log: $log)"
        exit 1
    fi
    # One line per target: how many inputs it tried, how fast, and how many new ones it kept.
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    added="$(sed -n 's/^stat::new_units_added: *//p' "$log")"
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, ${speed:-?} exec/s, ${added:-?} new units"
done
echo "fuzz: no crashes"
