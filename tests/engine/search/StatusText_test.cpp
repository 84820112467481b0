// The status texts and the time left.
#include "engine/search/StatusText.h"
#include "engine/search/TimeLeft.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dodeko {
namespace {

// A share that moves in steps, as finished parts make it move: the time left settles and never
// swings by more than a tenth between refreshes; a steady share gives the plain time left.
TEST(TimeLeft, SettlesAndDoesNotSwing) {
    TimeLeft steps;
    TimeLeft steady;
    double last = -1;
    for (int tick = 10; tick <= 600; ++tick) {  // a minute, ten refreshes a second
        const double seconds = tick / 10.0;
        const double stepped = std::floor(seconds / 6) * 0.1 + 0.01;  // the true share: s/60
        const double left = steps.Update(seconds, stepped);
        ASSERT_GE(left, 0) << seconds;
        if (last > 0 && seconds > 6) {
            EXPECT_LT(std::abs(left - last), 0.1 * last + 0.2) << seconds;
        }
        last = left;
        const double plain = steady.Update(seconds, seconds / 60);
        EXPECT_NEAR(plain, 60 - seconds, 1e-9);
    }
    TimeLeft none;
    EXPECT_LT(none.Update(5, 0), 0);      // nothing done: nothing said
    EXPECT_LT(none.Update(0.5, 0.1), 0);  // too early to say
}

}  // namespace
}  // namespace dodeko
