#!/usr/bin/env bash
# The Windows x64 build, cross-compiled with mingw-w64 and run under wine: builds build-win/ (with the
# codec libraries from tools/setup-windows.sh), then, in a temporary wine prefix with one wineserver
# kept alive and X from Xvfb:
#   - the stand-in host's describe and validate on TonvaleGlidra.aaxdll;
#   - a render of the same input by the Windows and the Linux builds, compared sample for sample;
#   - glidra-host.exe gui in wine's virtual desktop, driven with real pointer events (xdotool): the foot
#     switch, the close button, the settings file, a host resize, the saved scale, the corner resizer, and a
#     snapshot against the Linux build's;
#   - the editor's real menus (the MIDI-learn menu, the options menu and its sub-menu) opened by real clicks,
#     each seen to repaint (an item highlighted under the pointer) in screenshots, and a menu item clicked;
#   - the system's message box asking before a preset is overwritten, answered NO and YES by real clicks;
#   - every test suite of the Windows tree (ctest runs them through wine, with GLIDRA_TESTS_NO_SKIP set):
#     every test ctest knows must be the test programs' own listing and run once, and every failure is
#     accounted for by itself: a failed or not-run test fails the stage (only one that ended without printing
#     anything is run once more, by its index, and must then pass or skip alone), and so does a skip whose
#     reason is not one of the platform's.
# The Linux tree build/ (which CI has built already) supplies the input signal and the Linux render.
# Sanitizer, fuzz and ThreadSanitizer checks stay Linux-only (mingw GCC has no sanitizers).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${GLIDRA_WIN_BUILD_DIR:-$here/build-win}"
linux="$here/build"
started=$(date +%s)

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
bash "$here/tools/build-windows.sh" "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
# CI has configured and built the Linux tree already; run on its own, the stage configures it first.
if [ ! -f "$linux/build.ninja" ]; then
    cmake -S "$here" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$linux" --target glidra-host glidra_demo TonvaleGlidra -j "$(nproc)"
echo "windows: built in $(($(date +%s) - started)) s"

scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# X for wine's windows: an Xvfb of our own on a free display number.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
# Xvfb names its display once it accepts clients; the deadline only guards against a server that hangs.
deadline=$(($(date +%s) + 120))
until [ -s "$scratch/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "windows: Xvfb ended without naming a display" >&2; exit 1; }
    (($(date +%s) < deadline)) || { echo "windows: Xvfb named no display in 120 s" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$scratch/display")"

# A fresh prefix; no Mono or Gecko install prompts; one wineserver for the whole stage. HOME is a folder
# of the stage's own before the prefix is made: wine links the Windows user's Documents to it, so every file
# the editor writes stays inside $scratch.
export HOME="$scratch/home"
mkdir -p "$HOME"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine64="/usr/lib/wine/wine64"
mkdir -p "$WINEPREFIX"
wineserver -p
"$wine64" wineboot --init >/dev/null 2>&1
# A virtual desktop: wine then decides which window is in front, as Windows does, instead of leaving
# it to an X server with no window manager (where popup menus would close at once).
"$wine64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
# The desktop in use was made at boot: restart the server so that the next program makes the new one.
wineserver -k
wineserver -w
wineserver -p
# Files the plug-in writes (settings, presets) land in this prefix's user folders, inside $scratch.
windows_user="$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -n 1)"
documents="$WINEPREFIX/drive_c/users/$windows_user/Documents"

host_exe="$dir/host/glidra-host.exe"
plugin="$dir/adapter/TonvaleGlidra.aaxdll"

echo "--- describe"
"$wine64" "$host_exe" describe "$plugin" | grep -E 'Library|ACF|Manufacturer|Effect|Component [0-9]|Leaks|Assertions'

echo "--- validate"
"$wine64" "$host_exe" validate "$plugin"

echo "--- render (Windows against Linux)"
# Both builds are GCC 12 on x86-64 SSE2 with the signal path compiled without fused multiply-adds,
# and the results are the same bits: the check is exact (cmp), not within a tolerance.
"$linux/tools/demo/glidra_demo" --out "$scratch/demo" >/dev/null
renders=(
    "--block 480 --automate pedalPos:0:1 --set pitchStart=0.3 --set pitchEnd=0.8 --set lowpassFreq=0.6"
    "--rate 44100 --block 97 --automate pedalPos:1:0 --set linkOn=1 --set lowpassDryIn=1 --set wetLevel=0.7"
)
for i in "${!renders[@]}"; do
    read -r -a render_args <<<"${renders[$i]}"
    "$linux/host/glidra-host" render "$linux/adapter/TonvaleGlidra.aaxdll" "$scratch/demo/demo-dry.wav" \
        "$scratch/linux-$i.wav" "${render_args[@]}" >/dev/null
    "$wine64" "$host_exe" render "$plugin" "$scratch/demo/demo-dry.wav" "$scratch/windows-$i.wav" \
        "${render_args[@]}" >/dev/null
    if ! cmp "$scratch/linux-$i.wav" "$scratch/windows-$i.wav"; then
        echo "windows: render $i (${renders[$i]}) differs from the Linux build's" >&2
        exit 1
    fi
    # The same render with the footswitch off passes the input through: the compared renders must not.
    "$linux/host/glidra-host" render "$linux/adapter/TonvaleGlidra.aaxdll" "$scratch/demo/demo-dry.wav" \
        "$scratch/through-$i.wav" "${render_args[@]}" --set onBypass=0 >/dev/null
    if cmp -s "$scratch/linux-$i.wav" "$scratch/through-$i.wav"; then
        echo "windows: render $i is the unprocessed input" >&2
        exit 1
    fi
    echo "render $i: identical ($(stat -c %s "$scratch/linux-$i.wav") bytes): ${renders[$i]}"
done

echo "--- the editor in a real window (wine's virtual desktop, real pointer events)"
# glidra-host.exe gui runs in the background with its lines in a file; every step waits for the line (the
# state) it needs, with a generous deadline only as a guard against a hang.
gui_pid=""
start_gui() { # name, gui options...
    local name="$1"
    shift
    : >"$scratch/gui-$name.out" # there before the first look at it
    "$wine64" "$host_exe" gui "$plugin" "$@" >"$scratch/gui-$name.out" 2>"$scratch/gui-$name.err" &
    gui_pid=$!
    gui_name="$name"
}
gui_failed() {
    echo "windows: gui ($gui_name): $1; its output:" >&2
    cat "$scratch/gui-$gui_name.out" "$scratch/gui-$gui_name.err" >&2
    kill "$gui_pid" 2>/dev/null || true
    exit 1
}
gui_lines() { # the gui's output so far, with Windows' line ends made plain
    tr -d '\r' <"$scratch/gui-$gui_name.out"
}
wait_line() { # extended regex: waits until the running gui has printed a matching line
    # Longer than the host's own guard for its window to be shown (120 s), so a host that gives up says why.
    local deadline=$(($(date +%s) + 180))
    until gui_lines | grep -q -E "$1"; do
        if ! kill -0 "$gui_pid" 2>/dev/null; then
            gui_lines | grep -q -E "$1" && return 0
            gui_failed "ended without a line matching '$1'"
        fi
        (($(date +%s) < deadline)) || gui_failed "no line matching '$1' in 180 s"
        sleep 0.1
    done
}
# The X window wine made for the host's top-level window (the id the host prints), and where its client area
# (the view) and its close button sit in it: wine draws the frame itself, borders alike left, right and below.
gui_window=""
view_left=0
view_top=0
find_frame() { # view size
    gui_window="$(gui_lines | sed -n 's/^window=\(0x[0-9a-f]*\)$/\1/p' | head -n 1)"
    [ -n "$gui_window" ] || gui_failed "no window line"
    local WIDTH="" HEIGHT=""
    eval "$(xdotool getwindowgeometry --shell "$gui_window" | grep -E '^(WIDTH|HEIGHT)=')"
    [ -n "$WIDTH" ] || gui_failed "xdotool cannot read the geometry of $gui_window"
    view_left=$(((WIDTH - $1) / 2))
    view_top=$((HEIGHT - $1 - view_left))
    frame_width=$WIDTH
}
click_view() { # x y within the view
    xdotool mousemove --window "$gui_window" $((view_left + $1)) $((view_top + $2)) click 1
}
press_close_button() {
    # The rightmost caption button, half a button in from the frame's right edge.
    xdotool mousemove --window "$gui_window" $((frame_width - view_left - 10)) $((view_top / 2 + 1)) click 1
}
finish_gui() { # waits for the window to close cleanly
    wait_line '^closed cleanly$'
    wait "$gui_pid" || gui_failed "exit status $?"
}

# 1. At the default size: the foot switch by a real click, the close button, and no settings file. The
# snapshot and the state are taken with the effect switched off: a view that never repainted after its first
# frame (effect on) would show in the comparison below.
settings_file="$documents/Orvane/Settings/TonvaleGlidra.setting"
rm -f "$settings_file" # validate's editors may have written one: this window, which changes nothing, writes none
start_gui default --seconds 3600 --snapshot "$scratch/windows-650.png" --state-out "$scratch/state-off.bin"
wait_line '^window=0x'
wait_line '^view-size 650x650$'
find_frame 650
click_view 477 558 # the foot switch's centre in a 650-pixel view
wait_line '^touch onBypass$'
wait_line '^set onBypass 0\.000000$'
wait_line '^release onBypass$'
press_close_button
finish_gui
gui_lines | grep -E 'touch|set|release' | tr '\n' ' ' | sed 's/ $/\n/'
[ ! -e "$settings_file" ] ||
    { echo "windows: an editor that changed nothing wrote the settings file in the prefix's Documents" >&2; exit 1; }
echo "close button: closed cleanly; settings file left unwritten by an editor that changed nothing"

# 2. A host resize to 1000 reaches the editor, and the scale it took is in the saved state ...
start_gui resize --size 1000 --seconds 3600 --state-out "$scratch/state-1000.bin"
wait_line '^host-resize 1000x1000$'
wait_line '^view-size 1000x1000$'
find_frame 1000
press_close_button
finish_gui
# ... so that a window opened from that state asks for 1000 first, on Windows and on Linux alike.
start_gui restored --state-in "$scratch/state-1000.bin" --seconds 3600
wait_line '^view-size '
first_size="$(gui_lines | grep -m 1 '^view-size ')"
[ "$first_size" = "view-size 1000x1000" ] || gui_failed "a window opened from the saved state asked for '$first_size'"
find_frame 1000
# The editor's corner resizer (its bottom-right 18 pixels) dragged inwards: the editor tells the host its new
# size, and the host's window follows.
xdotool mousemove --window "$gui_window" $((view_left + 992)) $((view_top + 992)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove --window "$gui_window" $((view_left + 992 - 40 * step)) $((view_top + 992 - 40 * step))
    sleep 0.05 # a hand's pace between the moves; what follows waits for the sizes themselves
done
xdotool mouseup 1
# The corner moved 200 pixels up and left from where it was taken: the editor ends 200 pixels smaller.
wait_line '^view-size 800x800$'
wait_line '^host-view 800x800$'
find_frame 800
press_close_button
finish_gui
# The Linux editor's settings file says the factory sets were copied, so that it leaves the machine's own
# (in /opt, where an installed product keeps them) alone.
mkdir -p "$scratch/linux-home/Documents/Orvane/Settings"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<orvanePluginProperty>' \
    '  <PresetProperties v100Copied="true" v101Copied="true"/>' '</orvanePluginProperty>' \
    >"$scratch/linux-home/Documents/Orvane/Settings/TonvaleGlidra.setting"
HOME="$scratch/linux-home" xvfb-run -a "$linux/host/glidra-host" gui "$linux/adapter/TonvaleGlidra.aaxdll" \
    --state-in "$scratch/state-1000.bin" --seconds 0 >"$scratch/linux-restored.out"
linux_first="$(grep -m 1 '^view-size ' "$scratch/linux-restored.out" || true)"
[ "$linux_first" = "view-size 1000x1000" ] ||
    { echo "windows: the Linux build opened the Windows state at '$linux_first'" >&2; exit 1; }
echo "host resize: view-size 1000x1000; uiScale round trip through --state-out/--state-in (Windows, Linux): 1000;" \
    "corner resizer: view-size and host window 800x800"

# 3. The snapshot at 650 against the Linux build's of the same state (the effect switched off, read from the
# Windows build's saved state). The film strips (pedal, foot switch, knobs) are the same images drawn the same
# way and must match; text comes from each system's font rendering and may differ. The Linux window is read
# once it has had time to paint: a mismatch is tried again with a longer wait before it counts, the last a
# minute (a guard for a busy machine, not an estimate), and every try is said with what it found.
film_strips=("pedal 226x529+131+62" "foot-switch 61x112+446+502" "wet-knob 44x44+378+197"
    "dry-knob 44x44+443+197" "pitch-start-knob 32x29+382+123" "pitch-end-knob 32x29+448+123")
differing() { # geometry: pixels of the area that differ by more than 2% of the range
    local count
    count="$(compare -metric AE -fuzz 2% "$scratch/windows-650.png[$1]" "$scratch/linux-650.png[$1]" \
        null: 2>&1)" || true
    [[ "$count" =~ ^[0-9]+$ ]] || { echo "windows: cannot compare the snapshots: $count" >&2; exit 1; }
    echo "$count"
}
snapshot_try=0
for wait_seconds in 2 5 15 60; do
    snapshot_try=$((snapshot_try + 1))
    HOME="$scratch/linux-home" xvfb-run -a "$linux/host/glidra-host" gui "$linux/adapter/TonvaleGlidra.aaxdll" \
        --state-in "$scratch/state-off.bin" --seconds "$wait_seconds" --snapshot "$scratch/linux-650.png" >/dev/null
    strips_equal=1
    report=""
    for entry in "${film_strips[@]}"; do
        read -r area geometry <<<"$entry"
        count="$(differing "$geometry")"
        size="${geometry%%+*}"
        allowed=$((${size%x*} * ${size#*x} / 200)) # half a percent of the area
        report+=" $area $count/$((${size%x*} * ${size#*x}))"
        ((count <= allowed)) || strips_equal=0
    done
    ((strips_equal)) && break
    echo "snapshot 650: try $snapshot_try (Linux window read after $wait_seconds s) differs:$report"
done
echo "snapshot 650: film-strip pixels differing (of the area):$report"
((strips_equal)) || { echo "windows: the film strips differ from the Linux build's at all 4 tries" >&2; exit 1; }
echo "snapshot 650: matched at try $snapshot_try of 3 (Linux window read after $wait_seconds s)"
echo "snapshot 650: whole view $(differing 650x650+0+0) of 422500 pixels differ; in the top bar and settings" \
    "strip (text: font rendering) $(differing 650x60+0+0) of 39000"

echo "--- real menus in the editor (wine's virtual desktop, real clicks): each repaints after its first frame"
# Under wine the framework's repaints reach the screen only through the GUI object's hand-on from the host's
# idle call, and only for the windows the editor names as its own: a menu left out of them shows its first
# frame and never changes. So a real right click opens the pedal's MIDI-learn menu and a real click the
# options menu, and the pointer resting on an item must highlight it (the menu repaints); the options menu's
# size item opens its sub-menu, whose item must highlight too, and a click on it must resize the editor.
# The screen is read with import (the root window) and compared area by area (pixels differing by more than
# 2%); every step waits for the screen to show what it needs, with a generous deadline only as a guard.
# The pointer is moved onto an item again (from one pixel beside it) on each look, as a resting hand moves:
# the framework's menus go by the pointer's motion, and a menu that does not repaint stays unchanged however
# often the pointer moves.
menu_shots="$scratch/menu-shots"
mkdir -p "$menu_shots"
menus_failed() {
    mkdir -p "$dir/windows-stage-menus"
    cp "$menu_shots"/*.png "$dir/windows-stage-menus/" 2>/dev/null || true
    gui_failed "$1 (the screenshots are in $dir/windows-stage-menus)"
}
take_shot() { # prints the file name of a new screenshot of the whole screen
    local file
    file="$(mktemp "$menu_shots/shot-XXXXXX")"
    import -window root "png:$file" 2>/dev/null || menus_failed "cannot read the screen with import"
    echo "$file"
}
pixels_differing() { # shot shot geometry
    local count
    count="$(compare -metric AE -fuzz 2% "png:$1[$3]" "png:$2[$3]" null: 2>&1)" || true
    [[ "$count" =~ ^[0-9]+$ ]] || menus_failed "cannot compare screenshots: $count"
    echo "$count"
}
view_area() { # x y width height in the view -> geometry on the screen
    echo "${3}x${4}+$((view_x + $1))+$((view_y + $2))"
}
hover_at() { # x y in the view
    xdotool mousemove $((view_x + $1 - 1)) $((view_y + $2)) mousemove $((view_x + $1)) $((view_y + $2))
}
settled() { # geometry: the first screenshot that matches the one before it in the area
    local deadline=$(($(date +%s) + 120)) last next
    last="$(take_shot)"
    while :; do
        next="$(take_shot)"
        (($(pixels_differing "$last" "$next" "$1") == 0)) && break
        (($(date +%s) < deadline)) || menus_failed "the area $1 never stopped changing"
        last="$next"
    done
    echo "$next"
}
changed() { # reference geometry minimum what [x y to hover at]: the first screenshot whose area differs from
    # the reference's in at least `minimum` pixels
    local deadline=$(($(date +%s) + 120)) shot count
    while :; do
        [ -z "${5:-}" ] || hover_at "$5" "$6"
        shot="$(take_shot)"
        count="$(pixels_differing "$1" "$shot" "$2")"
        ((count >= $3)) && break
        (($(date +%s) < deadline)) || menus_failed "$4: $count pixels changed in 120 s, at least $3 expected"
    done
    echo "$count $shot"
}
start_gui menus --seconds 3600
wait_line '^window=0x'
wait_line '^view-size 650x650$'
find_frame 650
eval "$(xdotool getwindowgeometry --shell "$gui_window" | grep -E '^(X|Y)=')"
view_x=$((X + view_left))
view_y=$((Y + view_top))
# Where things are in a 650-pixel view: the pedal, the options button, the options menu below it with its
# last item "User Interface Size", and that item's sub-menu beside it with "Resize to Large" third. A menu
# of the framework's opens with its corner at the pointer (the MIDI-learn menu: "Learn", then "Clear
# Controllers") or under the control that opened it (the options menu).
whole_view="$(view_area 0 0 650 650)"
midi_menu="$(view_area 244 320 150 70)"
options_menu="$(view_area 100 24 164 158)"
size_menu="$(view_area 258 154 164 108)"
before="$(settled "$whole_view")"

xdotool mousemove $((view_x + 244)) $((view_y + 326)) click 3
seen="$(changed "$before" "$midi_menu" 1000 "the pedal's MIDI-learn menu after a right click")"
shown="$(settled "$midi_menu")"
seen="$(changed "$shown" "$midi_menu" 20 "the MIDI-learn menu with the pointer on \"Clear Controllers\"" 294 364)"
read -r midi_highlight highlighted <<<"$seen"
xdotool key Escape
seen="$(changed "$highlighted" "$midi_menu" 1000 "the editor after Escape closed the MIDI-learn menu")"
before="$(settled "$whole_view")"

click_view 115 15 # the options button
seen="$(changed "$before" "$options_menu" 2000 "the options menu after a click on its button")"
shown="$(settled "$options_menu")"
seen="$(changed "$shown" "$options_menu" 20 "the options menu with the pointer on \"User Interface Size\"" 181 167)"
read -r options_highlight _ <<<"$seen"
seen="$(changed "$before" "$size_menu" 2000 "the size sub-menu opened from \"User Interface Size\"")"
shown="$(settled "$size_menu")"
seen="$(changed "$shown" "$size_menu" 20 "the size sub-menu with the pointer on \"Resize to Large\"" 326 203)"
read -r size_highlight _ <<<"$seen"
xdotool click 1
wait_line '^view-size 919x919$'
find_frame 919
press_close_button
finish_gui
echo "real menus: the MIDI-learn menu ($midi_highlight pixels), the options menu ($options_highlight) and its" \
    "size sub-menu ($size_highlight) highlighted the item under the pointer; \"Resize to Large\" clicked:" \
    "view-size 919x919"

echo "--- the system's message box: the editor's overwrite question answered with real clicks"
# The message-box tests of the test suites skip under wine (the system's box waits for a person): here a
# person's clicks answer it. The program saves over a preset through the editor's menu once per answer and
# asks for each click ("click <X window> <x> <y> <button>"); "NO" must leave the file as it was and "YES"
# must overwrite it, which the program checks.
answers_out="$scratch/message-box-answers.out"
: >"$answers_out"
"$wine64" "$dir/tests/editor/editor_message_box_answers.exe" >"$answers_out" 2>&1 &
answers_pid=$!
answers_failed() {
    echo "windows: message-box answers: $1; the program's output:" >&2
    tr -d '\r' <"$answers_out" >&2
    kill "$answers_pid" 2>/dev/null || true
    exit 1
}
clicked=0
deadline=$(($(date +%s) + 300))
while kill -0 "$answers_pid" 2>/dev/null; do
    request="$(tr -d '\r' <"$answers_out" | sed -n '/^click /p' | sed -n "$((clicked + 1))p")"
    if [ -n "$request" ]; then
        read -r _ box_window box_x box_y box_button <<<"$request"
        # The box is on the screen before it is clicked: its X window mapped and viewable.
        until xwininfo -id "$box_window" 2>/dev/null | grep -q 'Map State: IsViewable'; do
            kill -0 "$answers_pid" 2>/dev/null || answers_failed "ended while its box was being shown"
            (($(date +%s) < deadline)) || answers_failed "the box's X window $box_window never became viewable"
            sleep 0.1
        done
        xdotool mousemove --window "$box_window" "$box_x" "$box_y" click 1
        clicked=$((clicked + 1))
        echo "clicked $box_button in the box"
    fi
    (($(date +%s) < deadline)) || answers_failed "still running after 300 s"
    sleep 0.1
done
wait "$answers_pid" || answers_failed "exit status $?"
tr -d '\r' <"$answers_out" | grep -q '^\[  PASSED  \] 1 test' || answers_failed "no passed test"
((clicked == 2)) || answers_failed "$clicked clicks asked for, 2 expected"
echo "message box: NO left the preset as it was, YES overwrote it"

echo "--- tests under wine"
# Tests that open windows (widgets, editor) run one at a time: with several at once, each program's
# window takes the front from the others' popup menus and closes them. So do those that move the user's
# folders in the prefix's registry, which every program in the prefix reads (the editor's, the test support's
# own, the adapter tests' program environment, the editor pictures thread test and the thread test with an
# editor): two at once would each find the other's folders. The rest run in parallel.
windowed='^(widgets|editor|editor_panels|support|adapter)_tests_|^processor_thread_tests_EditorImageThreads\.'
windowed+='|^processor_thread_tests_ProcessorThreads\.HostRestoresWhileTheUserSwitchesChannelsAndStepsPresets$'
exclude="${GLIDRA_WIN_TEST_EXCLUDE:-}"
# The skips that may pass: those for a reason of the platform (what Windows does differently, which nothing
# installed on the machine would lift), word for word as the tests give them. The runs set
# GLIDRA_TESTS_NO_SKIP, so a test that lacks what the machine should give (a display) fails by itself; any
# other skip fails the stage.
platform_skips=(
    "this system cannot make a directory junction (wine answers ERROR_NOT_SUPPORTED): folder links are checked on Linux"
    "Windows opens the page through the shell, where no recording xdg-open sees it: checked on Linux"
    "a backslash separates folders on Windows, where no file name holds one: checked on Linux"
    "a full disk is made with a file-size limit, which Windows does not have: checked on Linux"
    "the system's own message boxes, file chooser and shell on Windows: checked on Linux"
    "the system's own message box on Windows: checked on Linux"
    "the Windows C library's formatter does not fail"
    "real clicks are sent with the X server's xdotool: checked on Linux"
    "the page is opened through xdg-open on Linux only"
)
# The test programs of one tree only; every other program of the Linux tree must be in the Windows tree, and
# run there every test it lists.
linux_only_programs=(editor_window_tests) # real windows with openbox; the stage drives the host window itself
windows_only_programs=(adapter_view_tests) # the editor's repaints handed on from the host's idle call
quiet() { grep -v -E ' Passed +[0-9.]+ sec$|^ +Start +[0-9]+: ' || true; }
ctest_wine=(env GLIDRA_TESTS_NO_SKIP=1 ctest --output-on-failure --timeout 900)
tests_failed=0
test_failure() { # message...: a fault of the test runs, reported now and failing the stage at the end
    echo "windows: $*" >&2
    tests_failed=1
}

# The tests ctest selects with the given options, one line each: index, program, gtest name (what the program
# runs), ctest's name. ctest numbers the tests within a selection made with -E, so an index means a test only
# together with the options it came from. A name that cannot be matched again (a parameter printed as bytes) is
# never what a step depends on: reruns go by index with the run's own options, and tests are told apart by
# program and gtest name.
test_table() { # output file, ctest selection options...
    local table="$1"
    shift
    (cd "$dir" && ctest -N -V "$@" </dev/null) >"$table.out" 2>&1 ||
        { cat "$table.out" >&2; echo "windows: ctest could not list the tests" >&2; exit 1; }
    tr -d '\r' <"$table.out" | awk '
        /^[0-9]+: Test command: / {
            program = ""; filter = ""
            if (match($0, /[^\/" ]+\.exe/)) program = substr($0, RSTART, RLENGTH - 4)
            if (match($0, /"--gtest_filter=[^"]*"/)) filter = substr($0, RSTART + 16, RLENGTH - 17)
            next
        }
        /^  Test +#[0-9]+: / {
            index_ = $0; sub(/^  Test +#/, "", index_); sub(/:.*/, "", index_)
            name = $0; sub(/^  Test +#[0-9]+: /, "", name)
            printf "%s\t%s\t%s\t%s\n", index_, program, filter, name
            program = ""; filter = ""
        }' >"$table"
}
keys_of() { # table: each test as program and gtest name (ctest's name when it has none)
    awk -F'\t' '{ print ($3 != "" ? $2 " " $3 : $4) }' "$1"
}
key_of() { keys_of <(awk -F'\t' -v i="$2" '$1 == i' "$1"); } # table, index
name_of() { awk -F'\t' -v i="$2" '$1 == i { print $4 }' "$1"; }
filter_of() { awk -F'\t' -v i="$2" '$1 == i { print $3 }' "$1"; }
registered_programs() { # tree: the test programs its CMake set-up registered with ctest
    find "$1/tests" -name '*_include.cmake' | sed 's|.*/||; s|\[[0-9]*\]_include\.cmake$||' | sort -u
}
test_table "$scratch/tests.tsv"
excluded_keys=()
if [ -n "$exclude" ]; then
    test_table "$scratch/excluded.tsv" -R "$exclude"
    echo "tests under wine: GLIDRA_WIN_TEST_EXCLUDE='$exclude' leaves out $(wc -l <"$scratch/excluded.tsv") test(s):"
    cut -f 4 "$scratch/excluded.tsv" | sed 's/^/  excluded: /'
    mapfile -t excluded_keys < <(keys_of "$scratch/excluded.tsv")
fi

# Every program the trees should share, each listing its tests under wine once on its own: the tests ctest
# found in it (its own listing through ctest) must be the same. A listing that printed nothing (wine has been
# seen to end a program before its first line) is made once more, and said.
mapfile -t linux_programs < <(registered_programs "$linux")
mapfile -t windows_programs < <(registered_programs "$dir")
mapfile -t expected_programs < <(printf '%s\n' "${linux_programs[@]}" "${windows_only_programs[@]}" |
    grep -v -x -F -f <(printf '%s\n' "${linux_only_programs[@]}") | sort -u)
missing_programs="$(comm -23 <(printf '%s\n' "${expected_programs[@]}") <(printf '%s\n' "${windows_programs[@]}"))"
extra_programs="$(comm -13 <(printf '%s\n' "${expected_programs[@]}") <(printf '%s\n' "${windows_programs[@]}"))"
[ -z "$missing_programs" ] || test_failure "test programs missing from the Windows tree:" $missing_programs
[ -z "$extra_programs" ] || test_failure "test programs of the Windows tree only, not said so:" $extra_programs
for program in "${windows_programs[@]}"; do
    include="$(find "$dir/tests" -name "$program\[*\]_include.cmake" | head -n 1)"
    exe="$(sed -n 's/^ *TEST_EXECUTABLE \[==\[\(.*\)\]==\]$/\1/p' "$include")"
    listed="$scratch/listed-$program"
    for listing in 1 2; do
        if [ -f "$exe" ]; then
            "$wine64" "$exe" --gtest_list_tests </dev/null 2>/dev/null | tr -d '\r' | awk '
                /^[^ ]/ { suite = $1; next }
                /^  [^ ]/ { print suite $1 }' | sort >"$listed" || true
        else
            : >"$listed"
        fi
        [ -s "$listed" ] || [ ! -f "$exe" ] || ((listing == 2)) ||
            echo "windows: $program listed no tests: listing them again"
        [ -s "$listed" ] && break
    done
    awk -F'\t' -v p="$program" '$2 == p { print $3 }' "$scratch/tests.tsv" | sort >"$scratch/found-$program"
    if [ ! -f "$exe" ]; then
        test_failure "$program: no program at ${exe:-(none named)}"
    elif [ ! -s "$listed" ]; then
        test_failure "$program lists no tests under wine ($exe)"
    elif ! cmp -s "$listed" "$scratch/found-$program"; then
        test_failure "$program: the tests ctest found differ from the program's own listing ($(wc -l <"$listed")):
$(diff "$listed" "$scratch/found-$program" | grep '^[<>]' | sed 's/^</  only listed:/; s/^>/  only in ctest:/')"
    fi
done
echo "tests under wine: ${#windows_programs[@]} programs, $(wc -l <"$scratch/tests.tsv") tests listed"

# Every run is read from ctest's output (one result line per test, with its index and its status: a program
# that cannot be found is "Not Run", which ctest's log would call passed) and from its log (one block per test
# with what it printed).
run_count=0
results_of() { # ctest output file: "INDEX<TAB>STATUS" per test that ctest ran
    tr -d '\r' <"$1" | sed -n -E 's/^ *[0-9]+\/[0-9]+ Test +#([0-9]+): .*(   Passed|\*\*\*[^*]+) +[0-9.]+ sec$/\1\t\2/p' |
        sed -E 's/\t +/\t/; s/\t\*\*\*/\t/; s/ +$//'
}
outputs_of() { # ctest log file: "INDEX<TAB>PRINTED<TAB>SKIPPED<TAB>FILTER<TAB>REASON" per test
    tr -d '\r' <"$1" | awk '
        function flush() { if (index_ != "") printf "%s\t%d\t%d\t%s\t%s\n", index_, printed, skipped, filter, reason }
        /^[0-9]+\/[0-9]+ Testing: / { flush(); index_ = $1; sub(/\/.*/, "", index_); output = 0; printed = 0
            reason = ""; skipped = 0; filter = ""; next }
        /^Command: / { if (match($0, /"--gtest_filter=[^"]*"/)) filter = substr($0, RSTART + 16, RLENGTH - 17); next }
        /^Output:$/ { output = 1; getline; next } # the line of dashes under it
        /^<end of output>$/ { output = 0; next }
        output {
            # Wine'"'"'s own start-up complaints are not the program'"'"'s output.
            if ($0 !~ /^[[:space:]]*$/ && $0 !~ /^wine: /) printed = 1
            if ($0 ~ /: Skipped$/) { getline; reason = $0; if ($0 !~ /^[[:space:]]*$/) printed = 1 }
            if ($0 ~ /^\[  SKIPPED \] /) skipped = 1
            next
        }
        END { flush() }'
}
run_ctest() { # name, ctest options...: runs ctest in the Windows tree; its output and log kept under name
    local name="$1" status=0
    shift
    (cd "$dir" && "${ctest_wine[@]}" "$@" </dev/null) | tee "$scratch/$name.out" | quiet || status=$?
    cp "$dir/Testing/Temporary/LastTest.log" "$scratch/$name.log" 2>/dev/null || : >"$scratch/$name.log"
    return "$status"
}
silent_reruns=0
skip_lines=()
ran_keys=()
tally_skip() { # name, reason
    skip_lines+=("$2")
    printf '%s\n' "${platform_skips[@]}" | grep -q -x -F -- "$2" ||
        test_failure "$1 skipped for a reason that is not the platform's: $2"
}
rerun() { # table, index, the run's ctest options...: a test that ended without printing anything, run once
    # more by its index among the tests that the run's own options select
    local table="$1" i="$2" results count status printed skipped filter reason name
    shift 2
    name="$(name_of "$table" "$i")"
    silent_reruns=$((silent_reruns + 1))
    run_count=$((run_count + 1))
    echo "windows: $name ended without printing anything: running it again (test #$i of its run)"
    run_ctest "rerun-$run_count" "$@" -I "$i,$i" --no-tests=error || true
    results="$(results_of "$scratch/rerun-$run_count.out")"
    count="$(grep -c . <<<"$results" || true)"
    IFS=$'\t' read -r _ status <<<"$results" || true
    printed=0 skipped=0 filter="" reason=""
    IFS=$'\t' read -r _ printed skipped filter reason < <(outputs_of "$scratch/rerun-$run_count.log" |
        grep -m 1 "^$i"$'\t') || true
    if [ "$count" != 1 ] || [ "$(cut -f 1 <<<"$results")" != "$i" ] ||
        [ "$filter" != "$(filter_of "$table" "$i")" ]; then
        test_failure "$name (again): the rerun ran $count test(s), not test #$i ($(filter_of "$table" "$i")) alone"
    elif [ "$status" = Skipped ] && [ "$skipped" = 1 ]; then
        tally_skip "$name (again)" "$reason"
    elif [ "$status" != Passed ]; then
        test_failure "$name (again): $status"
    else
        echo "windows: $name passed when run again"
    fi
}
run_wine_tests() { # ctest options...
    local status=0 i result printed skipped filter reason failures=0 summary
    run_count=$((run_count + 1))
    local run="run-$run_count"
    local table="$scratch/$run.tsv"
    test_table "$table" "$@"
    run_ctest "$run" "$@" || status=$?
    outputs_of "$scratch/$run.log" >"$scratch/$run.outputs"
    while IFS=$'\t' read -r i result; do
        [ -n "$i" ] || continue
        ran_keys+=("$(key_of "$table" "$i")")
        printed=0 skipped=0 reason=""
        IFS=$'\t' read -r _ printed skipped filter reason < <(grep -m 1 "^$i"$'\t' "$scratch/$run.outputs") || true
        case "$result" in
            Passed) ;;
            Skipped)
                if [ "$skipped" = 1 ]; then
                    tally_skip "$(name_of "$table" "$i")" "$reason"
                else
                    test_failure "$(name_of "$table" "$i"): skipped with no reason"
                fi
                ;;
            *)
                failures=$((failures + 1))
                # Wine has been seen, rarely and under load, to end a test program before it printed its first
                # line. Only such a test, which checked nothing, is run again, once; a test that printed
                # anything and failed has failed, and one that could not be run at all has too.
                if [ "$result" != "Not Run" ] && [ "$printed" = 0 ]; then
                    rerun "$table" "$i" "$@"
                else
                    test_failure "failed under wine: $(name_of "$table" "$i") ($result)"
                fi
                ;;
        esac
    done < <(results_of "$scratch/$run.out")
    # ctest's own count of failures must be the one read above, and a failed run with none read (ctest
    # itself, a listing that failed) fails.
    summary="$(tr -d '\r' <"$scratch/$run.out" | sed -n -E 's/.* ([0-9]+) tests? failed out of ([0-9]+)$/\1/p' | tail -n 1)"
    if [ "${summary:-0}" != "$failures" ]; then
        test_failure "ctest counted ${summary:-no} failed tests in run $run_count, $failures were read"
    elif ((status != 0 && failures == 0)); then
        test_failure "ctest failed (status $status) without a failed test in its output"
    fi
}
run_wine_tests -j "$(nproc)" -E "$windowed${exclude:+|$exclude}"
run_wine_tests -j 1 -R "$windowed" ${exclude:+-E "$exclude"}
# Every test ctest knows was run once, or excluded by name above.
all_keys="$(keys_of "$scratch/tests.tsv" | sort)"
while read -r key; do
    [ -z "$key" ] || test_failure "never run: $key"
done < <(comm -23 <(printf '%s\n' "$all_keys") \
    <(printf '%s\n' "${ran_keys[@]}" "${excluded_keys[@]}" | grep . | sort))
while read -r key; do
    [ -z "$key" ] || test_failure "run more than once: $key"
done < <(printf '%s\n' "${ran_keys[@]}" | sort | uniq -d)
echo "tests under wine: ${#ran_keys[@]} run; $silent_reruns run again after ending without any output"
echo "tests under wine: ${#skip_lines[@]} skipped, by reason:"
if ((${#skip_lines[@]})); then
    printf '%s\n' "${skip_lines[@]}" | sort | uniq -c | sort -r -n | sed 's/^/  /'
fi
((tests_failed == 0)) || { echo "windows: tests failed under wine" >&2; exit 1; }

echo "windows: stage took $(($(date +%s) - started)) s"
