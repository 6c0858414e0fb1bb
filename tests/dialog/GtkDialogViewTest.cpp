/*
 * Removes both display variables from the environment, then checks that the GTK dialog view
 * refuses to run and reports exactly why in its error string.
 */
#include "platform/dialog/GtkDialogView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(GtkDialogView, WithoutADisplayRunFailsAndSaysWhy) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto view = platform::dialog::createGtkDialogView();
    platform::dialog::DialogContent content;
    content.modes = {" 1:  800x 600@60Hz"};
    platform::dialog::DialogAnswer answer;
    std::string error;
    EXPECT_FALSE(view->run(content, &answer, &error));
    EXPECT_EQ(error, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

}  // namespace
