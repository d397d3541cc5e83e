// The font configuration read on a thread of its own is the process's: read once, there for
// whoever asks next, whether the reading is waited for or the reader simply goes.
#include "ui/FontConfigurationAhead.h"

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

namespace orv::ui {
namespace {

TEST(FontConfigurationAhead, ReadsTheConfigurationTheProcessThenHas) {
    {
        FontConfigurationAhead ahead;
        ahead.Wait();
        ahead.Wait(); // waiting again is harmless
        FcConfig* const read = FcConfigGetCurrent();
        ASSERT_NE(read, nullptr);
        const FcFontSet* const installed = FcConfigGetFonts(read, FcSetSystem);
        ASSERT_NE(installed, nullptr);
        EXPECT_GT(installed->nfont, 0); // the installed fonts, from the caches it read
        // What Qt's font database asks first finds the same configuration.
        EXPECT_EQ(FcInit(), FcTrue);
        EXPECT_EQ(FcConfigGetCurrent(), read);
    }
    {
        FontConfigurationAhead unwaited; // the destructor waits
    }
    EXPECT_NE(FcConfigGetCurrent(), nullptr);
    // No font database of Qt's holds the configuration in this process:
    // let fontconfig go, so that the leak checker sees none of its memory.
    FcFini();
}

} // namespace
} // namespace orv::ui
