#pragma once

#include "dsp/PotTableTaper.h"

/** The nine measured points of the frequency potentiometer: position, resistance in ohms. */
extern const TaperPoint frequencyTaperPoints[9];

/** The frequency potentiometer, built when the module loads, before any other static
    initialiser of the plug-in and of JUCE (see LoadTimeInit.cpp); read-only afterwards and
    shared by every processor on every thread. */
extern const PotTableTaper frequencyTaper;

/** True once the load-time initialisers have run (the vector library's level is chosen and
    the taper is built). */
bool loadTimeInitialisationDone() noexcept;
