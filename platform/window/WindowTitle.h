// The caption of the program's window.
#pragma once

#include <string>

namespace platform::window {

// Sets the title of the window the GL context draws into; does nothing without one (headless runs).
void setWindowTitle(const std::string& title);

}  // namespace platform::window
