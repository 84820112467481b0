// The options' names on each front end.
#include "engine/request/Options.h"

namespace dodeko {
namespace {

// Gives each option its spelling on the command line and in Python, and begins refusals with it.
// Refusal asks OptionName for the spelling, which searches one constant table by option and picks
// the column by front end.
struct OptionNames {
    Option Which;
    const char* CommandLine;
    const char* Python;
};

// Both spellings are written out because neither follows from the other: Kind is "--type" and
// "kind", WavPeak "--wav-peak" and "peak_db". Rows are found by their option, not their position,
// so their order is free.
constexpr OptionNames kNames[] = {
    {Option::Size, "--size", "size"},
    {Option::Kind, "--type", "kind"},
    {Option::Notes, "--notes", "notes"},
    {Option::Intervals, "--intervals", "intervals"},
    {Option::Dup, "--dup", "dup"},
    {Option::Classes, "--classes", "classes"},
    {Option::Where, "--where", "where"},
    {Option::Threads, "--threads", "threads"},
    {Option::Tempo, "--tempo", "tempo"},
    {Option::Program, "--program", "program"},
    {Option::Note0Hz, "--note0-hz", "note0_hz"},
    {Option::Spelling, "--spelling", "spelling"},
    {Option::Register, "--register", "register"},
    {Option::KeyRange, "--key-range", "key_range"},
    {Option::WavPeak, "--wav-peak", "peak_db"},
    {Option::SoundFont, "--soundfont", "soundfont"},
    {Option::Title, "--title", "title"},
    {Option::Form, "--form", "form"},
    {Option::SegmentSize, "--segment-size", "segment_size"},
};

}  // namespace

const char* OptionName(Option option, Front front) {
    for (const OptionNames& names : kNames)
        if (names.Which == option) return front == Front::Python ? names.Python : names.CommandLine;
    // Reached only by an option without a row in the table.
    return "";
}

std::string Refusal(Option option, Front front, const std::string& rest) {
    return std::string(OptionName(option, front)) + " " + rest;
}

}  // namespace dodeko
