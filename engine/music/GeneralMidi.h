// The names of the 128 General MIDI programs.
#pragma once

#include <cstdint>
#include <string_view>

namespace dodeko {

// The General MIDI name of a program, 0..127 ("Acoustic Grand Piano"); empty outside.
std::string_view GeneralMidiName(std::int32_t program);

}  // namespace dodeko
