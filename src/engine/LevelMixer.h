#pragma once

class Console;

// One complete mix: blends Scene A and Scene B by the crossfader, lays the submasters over the
// result (highest takes precedence; an independent submaster takes its channels over), scales by
// the grand master and writes every channel's value into the DMX slots patched to it. A blackout
// writes zeros instead. Also sets the readout colours from the crossfader's side.
// Channels that are not Dimmers take their kind's rule instead: a Non-dim switches full at its
// threshold, untouched by the grand master and (when it stays on) by blackout; a Parameter takes
// the value of the source moved last, untouched by either master. A show of Dimmers alone mixes as
// the console always has.
// The result is bit-exact to the console's published arithmetic: the binary64 constant 2.55,
// binary32 roundings where the levels are single, halves to even where values are rounded.
void mixLevels(Console& console);
