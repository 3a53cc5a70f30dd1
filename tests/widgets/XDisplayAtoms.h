#pragma once

/** A bare X server without a window manager lacks atoms that the framework only looks up (and dies on
    when missing). This creates them on a connection of its own, held open until `releaseXAtoms`.
    Does nothing without a display. */
void prepareXAtoms();
void releaseXAtoms();
