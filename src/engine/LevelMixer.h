#pragma once

class Console;

// One complete mix: blends Scene A and Scene B by the crossfader, lays the submasters over the
// result (highest takes precedence; an independent submaster takes its channels over), scales by
// the grand master and writes every channel's value into the DMX slots patched to it. A blackout
// writes zeros instead. Also sets the readout colours from the crossfader's side.
// The result is bit-exact to the console's published arithmetic: the binary64 constant 2.55,
// binary32 roundings where the levels are single, halves to even where values are rounded.
void mixLevels(Console& console);
