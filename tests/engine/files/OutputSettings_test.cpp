// The shared output settings: every field kept, and no change lost between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/files/OutputSettings.h"

namespace dodeko {
namespace {

TEST(SharedOutputSettings, EveryFieldSurvivesTheSharedWord) {
    OutputSettings s;
    EXPECT_EQ(SharedOutputSettings::Unpack(SharedOutputSettings::Pack(s)), s);  // the defaults
    s.SaveNotes = false;
    s.NotesBase = 1;
    s.SaveIntervals = true;
    s.IntervalsOffset = -1;
    s.SeparateFields = true;
    s.ListSeparator = '\xE9';  // 8-bit characters are kept as they are
    s.FieldSeparator = ';';
    s.SaveMissingInterval = true;
    s.SaveForceMissingInterval = true;
    EXPECT_EQ(SharedOutputSettings::Unpack(SharedOutputSettings::Pack(s)), s);

    SharedOutputSettings shared(s);
    shared.SetIntervalsOffset(1);
    shared.SetSaveNotes(true);
    shared.SetListSeparator(',');
    OutputSettings expected = s;
    expected.IntervalsOffset = 1;
    expected.SaveNotes = true;
    expected.ListSeparator = ',';
    EXPECT_EQ(shared.Get(), expected);
}

TEST(SharedOutputSettings, SettersOnTwoThreadsLoseNoChange) {
    // Each thread changes only its own field and reads it back at once: only the other
    // thread's setter could have changed it, which a lost update (a plain store of a stale
    // word instead of a compare-and-swap) does.
    SharedOutputSettings shared;
    std::atomic<bool> go{false};
    auto toggle = [&](auto set, auto get) {
        int lost = 0;
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 200000; ++i) {
            const bool on = i % 2 == 0;
            set(on);
            if (get(shared.Get()) != on) ++lost;
        }
        return lost;
    };
    int lostNotes = 0, lostSeparate = 0;
    std::thread a([&] {
        lostNotes = toggle([&](bool on) { shared.SetSaveNotes(on); },
                           [](const OutputSettings& s) { return s.SaveNotes; });
    });
    std::thread b([&] {
        lostSeparate = toggle([&](bool on) { shared.SetSeparateFields(on); },
                              [](const OutputSettings& s) { return s.SeparateFields; });
    });
    go.store(true);
    a.join();
    b.join();
    EXPECT_EQ(lostNotes, 0);
    EXPECT_EQ(lostSeparate, 0);
}

}  // namespace
}  // namespace dodeko
