// The desktop's wish for less motion, as GTK keeps it in settings.ini.
#include <gtest/gtest.h>

#include "platform/app/MotionPreference.h"

// Feeds small settings.ini texts to MotionPreference::AnimationsOff and checks the answer for
// each. Animations count as off just for an explicit false or 0 inside [Settings], whatever the
// letter case, line endings or spaces around it. Empty text, an unknown value such as maybe, a
// commented line or a longer key leaves them on.
TEST(MotionPreference, ReadsGtkAnimationsFromTheSettingsGroup) {
    struct Case {
        const char* ini;
        bool off;
    };
    for (const Case& c : {
             Case{"", false},
             Case{"[Settings]\ngtk-enable-animations=false\n", true},
             Case{"[Settings]\r\n  gtk-enable-animations = 0  \r\n", true},
             Case{"[Settings]\ngtk-enable-animations=FALSE", true},
             Case{"[Settings]\ngtk-enable-animations=true\n", false},
             Case{"[Settings]\ngtk-enable-animations=false\ngtk-enable-animations=1\n", false},  // the last wins
             Case{"[Other]\ngtk-enable-animations=false\n", false},
             Case{"gtk-enable-animations=false\n", false},  // outside any group
             Case{"[Settings]\n# gtk-enable-animations=false\n", false},
             Case{"[Settings]\ngtk-enable-animations-extra=false\n", false},
             Case{"[Settings]\ngtk-enable-animations=maybe\n", false},
         })
        EXPECT_EQ(MotionPreference::AnimationsOff(c.ini), c.off) << c.ini;
}
