// The setup dialog drawn with GTK 3.
#pragma once

#include <memory>

#include "platform/dialog/DialogView.h"

namespace platform::dialog {

// A modal GTK dialog with the program's caption, controls and texts. Its run() fails with a sentence
// naming the cause when GTK cannot open a display.
std::unique_ptr<DialogView> createGtkDialogView();

}  // namespace platform::dialog
