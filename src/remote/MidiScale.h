#pragma once

// MIDI carries levels as 7-bit (0..127) or 14-bit (0..16383) numbers, the console as 0..100 or
// 0..255. The top of each scale is full on the other, so a fader box at the top of its travel
// always gives full and a console control at full always drives a motorised fader to the top.
namespace midi_scale {

constexpr int kMax7Bit = 127;
constexpr int kMax14Bit = 16383;

// A MIDI value (0..midiMax) on the console range 0..range, rounded to nearest.
int toRange(int midiValue, int midiMax, int range);

// A console value (0..range; out of range is held at its ends) as a 7-bit MIDI value.
int toMidi(int value, int range);

} // namespace midi_scale
