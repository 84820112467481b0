// The player through FluidSynth's file driver: notes in order, stops and failures.
#include "engine/music/RowPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The events a player gives, kept for the test to wait on and read.
class Events {
public:
    RowPlayer::Listener Listener() {
        return [this](const PlayEvent& e) {
            std::lock_guard lock(mutex_);
            events_.push_back(e);
            changed_.notify_all();
        };
    }
    // Waits for an event that ends a play; false after 20 s.
    bool WaitForEnd() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] {
            return !events_.empty() && (events_.back().What == PlayEvent::Kind::Ended ||
                                        events_.back().What == PlayEvent::Kind::Failed);
        });
    }
    bool WaitForNotes(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return Notes().size() >= count; });
    }
    std::vector<PlayEvent> All() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::pair<int, int>> Notes() const {
        std::vector<std::pair<int, int>> notes;
        for (const PlayEvent& e : events_)
            if (e.What == PlayEvent::Kind::Note) notes.emplace_back(e.Row, e.Note);
        return notes;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PlayEvent> events_;
};

PlayRequest Request(std::vector<NamedRow> rows, std::int32_t n, int tempo) {
    PlayRequest r;
    r.Rows = std::move(rows);
    r.Size = n;
    r.Options.Tempo = tempo;
    r.SoundFont = kSoundFont;
    r.Id = 7;
    return r;
}

// Two rows through FluidSynth's file driver: the SoundFont loads, then every note of each row
// is announced in order, and the sound reaches the file.
TEST(RowPlayer, AnnouncesEachNoteInOrderAndSounds) {
    const test::TempDir dir;
    const std::string wav = dir.File("out.wav").string();
    Events events;
    {
        RowPlayer player(events.Listener(), "file", wav);
        player.Play(
            Request({{"P0", {0, 11, 7, 8, 3, 1, 2, 10, 6, 5, 4, 9}},
                     {"P0", {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 12, 17, 14, 15, 16, 13, 18}}},
                    19, 1200));
        ASSERT_TRUE(events.WaitForEnd());
    }
    const std::vector<PlayEvent> all = events.All();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front().What, PlayEvent::Kind::Loading);
    EXPECT_EQ(all[1].What, PlayEvent::Kind::Playing);
    EXPECT_EQ(all.back().What, PlayEvent::Kind::Ended);
    for (const PlayEvent& e : all) EXPECT_EQ(e.Id, 7u);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 12; ++i) expected.emplace_back(0, i);
    for (int i = 0; i < 19; ++i) expected.emplace_back(1, i);
    EXPECT_EQ(events.Notes(), expected);
    ASSERT_TRUE(std::filesystem::exists(wav));
    EXPECT_GT(std::filesystem::file_size(wav), 44100u);  // more than a quarter of a second
}

// A loop goes on past its row's end until it is stopped, and a stop ends it at once: at a
// tempo of one note a minute, the play that is stopped during its first note ends with that note
// alone. The SoundFont stays loaded for the next play.
TEST(RowPlayer, StopsALoopAndKeepsItsSoundFont) {
    const test::TempDir dir;
    Events events;
    RowPlayer player(events.Listener(), "file", dir.File("out.wav").string());
    PlayRequest loop = Request({{"P0", {0, 1}}}, 12, 1000);
    loop.Loop = true;
    player.Play(loop);
    ASSERT_TRUE(events.WaitForNotes(5));  // the row of two, again and again
    player.Stop();
    ASSERT_TRUE(events.WaitForEnd());

    PlayRequest slow = Request({{"P0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}, 12, 1);
    slow.Loop = true;
    const std::size_t before = events.Notes().size();
    player.Play(slow);
    ASSERT_TRUE(events.WaitForNotes(before + 1));
    player.Stop();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Notes().size(), before + 1);
    // The same player does not load again.
    std::size_t loads = 0;
    for (const PlayEvent& e : events.All()) loads += e.What == PlayEvent::Kind::Loading;
    EXPECT_EQ(loads, 1u);
}

// A play stopped at once, before its SoundFont was even read, ends without a note.
TEST(RowPlayer, AStopBeforeTheSoundEndsThePlay) {
    const test::TempDir dir;
    Events events;
    RowPlayer player(events.Listener(), "file", dir.File("out.wav").string());
    player.Play(Request({{"P0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}, 12, 60));
    player.Stop();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.All().back().What, PlayEvent::Kind::Ended);
    EXPECT_EQ(events.All().back().Id, 7u);
    EXPECT_TRUE(events.Notes().empty());
}

// What cannot play says why, once, and nothing else happens.
TEST(RowPlayer, SaysWhyItCannotPlay) {
    const test::TempDir dir;
    const std::string notSoundFont = dir.File("not.sf2").string();
    const std::string missing = dir.File("missing.sf2").string();
    test::WriteFile(notSoundFont, "not a SoundFont");
    struct Case {
        std::string SoundFont, Driver, Says;
    } cases[] = {
        {"", "file", "No SoundFont was found"},
        {missing, "file", "There is no SoundFont at " + missing},
        {notSoundFont, "file", "is not a SoundFont FluidSynth can read"},
        {kSoundFont, "no-such-driver", "No audio device could be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        Events events;
        RowPlayer player(events.Listener(), c.Driver, dir.File("out.wav").string());
        PlayRequest r = Request({{"P0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}, 12, 1200);
        r.SoundFont = c.SoundFont;
        player.Play(r);
        ASSERT_TRUE(events.WaitForEnd());
        const std::vector<PlayEvent> all = events.All();
        EXPECT_EQ(all.back().What, PlayEvent::Kind::Failed);
        EXPECT_NE(all.back().Reason.find(c.Says), std::string::npos) << all.back().Reason;
        EXPECT_TRUE(events.Notes().empty());
    }
}

}  // namespace
}  // namespace dodeko
