#pragma once

/** Which component opened a pop-up menu.

    A menu of the framework is a desktop window of its own, modal, with no parent component, so nothing in
    it tells which window's control opened it. A plug-in window that ends its own menus on a resize (and
    must leave those of another instance in the same host alone) asks `menuOpenerOf` for each modal window.
    `openMenuFor` runs the call that shows a menu and marks every modal window that call opened with its
    opener, held through a safe pointer, so the mark never names a component that is gone. The menu's
    sub-menus need no mark: they close with it. Message thread only.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orvane
{
/** Runs `show`, which opens a menu (the framework's menus open at once, before the call returns), and marks
    the modal windows it opened as opened by `opener`. */
void openMenuFor(juce::Component& opener, const std::function<void()>& show);

/** The component that opened a menu window through `openMenuFor`; nullptr for any other window, or when the
    opener is gone. */
juce::Component* menuOpenerOf(const juce::Component& window);

/** As `menuOpenerOf`, and for a sub-menu's window the opener of the menu it belongs to. The framework opens a
    sub-menu later, unmarked, as a modal window of its own right above the menu window it hangs from, so a
    menu window that is modal right above a marked menu (or above another such sub-menu) belongs to that
    menu. nullptr for any other window. */
juce::Component* menuTreeOpenerOf(const juce::Component& window);
} // namespace Orvane
