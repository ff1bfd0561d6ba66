/*
 * Gives tests one shared text in which the optional parts vary: ranges with and without a
 * description, to-column as 1 and 0, negative inputs, and a palette that skips colour2.
 */
#pragma once

// The two-scene example file of a scenario, as the writer produces it.
#include <string>

// `inline` lets several source files include this header and share one string object.
inline const std::string EXAMPLE_SCENARIO_TEXT =
    "# Lumidrop scenario\n"
    "\n"
    "[Scene1]\n"
    "name=Intro\n"
    "fade=10\n"
    "hold=2.5\n"
    "to-column=1\n"
    "columns=40 40 42 40 300\n"
    "range1=1:4; 180; 0; front row\n"
    "range2=5:5; 215; 3\n"
    "\n"
    "[Scene2]\n"
    "name=Finale\n"
    "fade=0\n"
    "hold=0.0\n"
    "to-column=0\n"
    "columns=40 0 42 40 300\n"
    "range1=7:7; 0; 14; all dark, fast blink\n"
    "\n"
    "[Inputs]\n"
    "input1=0\n"
    "input2=-1\n"
    "input3=-2\n"
    "input4=-3\n"
    "\n"
    "[Palette]\n"
    "colour1=255 40 40\n"
    "colour3=40 83 255\n";
