// The options a user gives a request, and how each front end spells them: a refusal names the
// option as the user typed it, "--note0-hz" on the command line, "note0_hz" in Python.
#pragma once

#include <string>

namespace dodeko {

enum class Front { CommandLine, Python };

enum class Option {
    Size,
    Kind,
    Notes,
    Intervals,
    Dup,
    Classes,
    Where,
    Threads,
    Tempo,
    Program,
    Note0Hz,
    Spelling,
    Register,
    KeyRange,
    WavPeak,
    SoundFont,
    Title,
    Form,
    SegmentSize,
};

const char* OptionName(Option option, Front front);

// "--tempo takes 1 to 1000 quarter notes a minute, not 0": the option's name, then the rest.
std::string Refusal(Option option, Front front, const std::string& rest);

}  // namespace dodeko
