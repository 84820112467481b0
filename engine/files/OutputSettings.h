// What a result line holds, as plain values and as one word shared with a running search.
#pragma once

#include <atomic>
#include <cstdint>

namespace dodeko {

// The settings that shape a result line, as plain values.
struct OutputSettings {
    bool SaveNotes = true;
    std::int32_t NotesBase = 0;  // 0 or 1
    bool SaveIntervals = false;
    std::int32_t IntervalsOffset = 0;  // IntervalsBase - 1: -1, 0 or 1
    bool SeparateFields = false;
    char ListSeparator = ',';
    char FieldSeparator = '*';
    bool SaveMissingInterval = false;
    bool SaveForceMissingInterval = false;
    // One byte a note and nothing else, no base, no separator, no line end: rows handed to a
    // program in memory, never a file for people.
    bool RawNotes = false;

    friend bool operator==(const OutputSettings&, const OutputSettings&) = default;
};

// The output options shared between the options dialog (any thread) and the running search.
// All fields live in one atomic word, so the search takes a consistent snapshot of every
// field with a single relaxed load per row: no line can mix two states of the options.
class SharedOutputSettings {
public:
    using Snapshot = std::uint32_t;

    static constexpr Snapshot kSaveNotes = 1u << 0;
    static constexpr Snapshot kSaveIntervals = 1u << 1;
    static constexpr Snapshot kSeparateFields = 1u << 2;
    static constexpr Snapshot kSaveMissing = 1u << 3;
    static constexpr Snapshot kForceMissing = 1u << 4;
    static constexpr Snapshot kNotesBase1 = 1u << 5;
    static constexpr int kIntervalsOffsetShift = 6;  // 2 bits: IntervalsOffset + 1
    static constexpr int kListSepShift = 8;
    static constexpr int kFieldSepShift = 16;
    static constexpr Snapshot kRawNotes = 1u << 24;
    // The fields a line holds: without either, a row is counted and not written.
    static constexpr Snapshot kLineFields = kSaveNotes | kSaveIntervals;

    SharedOutputSettings() : bits_(Pack(OutputSettings{})) {}
    explicit SharedOutputSettings(const OutputSettings& s) : bits_(Pack(s)) {}
    SharedOutputSettings(const SharedOutputSettings&) = delete;
    SharedOutputSettings& operator=(const SharedOutputSettings&) = delete;

    Snapshot Load() const noexcept { return bits_.load(std::memory_order_relaxed); }
    OutputSettings Get() const noexcept { return Unpack(Load()); }
    void Set(const OutputSettings& s) noexcept { bits_.store(Pack(s), std::memory_order_relaxed); }

    // Each setter changes one field and leaves the others as they are, even when two threads
    // set different fields at once.
    void SetSaveNotes(bool on) noexcept {
        Update([on](OutputSettings& s) { s.SaveNotes = on; });
    }
    void SetNotesBase(std::int32_t base) noexcept {
        Update([base](OutputSettings& s) { s.NotesBase = base; });
    }
    void SetSaveIntervals(bool on) noexcept {
        Update([on](OutputSettings& s) { s.SaveIntervals = on; });
    }
    void SetIntervalsOffset(std::int32_t offset) noexcept {
        Update([offset](OutputSettings& s) { s.IntervalsOffset = offset; });
    }
    void SetSeparateFields(bool on) noexcept {
        Update([on](OutputSettings& s) { s.SeparateFields = on; });
    }
    void SetListSeparator(char c) noexcept {
        Update([c](OutputSettings& s) { s.ListSeparator = c; });
    }
    void SetFieldSeparator(char c) noexcept {
        Update([c](OutputSettings& s) { s.FieldSeparator = c; });
    }
    void SetSaveMissingInterval(bool on) noexcept {
        Update([on](OutputSettings& s) { s.SaveMissingInterval = on; });
    }
    void SetSaveForceMissingInterval(bool on) noexcept {
        Update([on](OutputSettings& s) { s.SaveForceMissingInterval = on; });
    }

    static Snapshot Pack(const OutputSettings& s) noexcept;
    static OutputSettings Unpack(Snapshot bits) noexcept;

private:
    template <class F>
    void Update(F change) noexcept {
        Snapshot old = bits_.load(std::memory_order_relaxed);
        for (;;) {
            OutputSettings s = Unpack(old);
            change(s);
            if (bits_.compare_exchange_weak(old, Pack(s), std::memory_order_relaxed)) return;
        }
    }

    std::atomic<Snapshot> bits_;
};

}  // namespace dodeko
