// The setup dialog as a view: it shows lists and ticks it is given and reports how it was left.
#pragma once

#include <string>
#include <vector>

namespace platform::dialog {

// What the dialog shows when it opens. A selection of -1 selects no line.
struct DialogContent {
    std::vector<std::string> modes;
    int modeSelection = -1;
    std::vector<std::string> multisampling;
    int multisampleSelection = -1;
    std::vector<std::string> aspects;
    int aspectSelection = -1;
    bool fullScreen = false;
    bool vsync = false;
    bool canRun = true;  // false greys out "Run"
};

enum class DialogButton { Run, Exit, Close };

// How the dialog was left: the button and the state of every control at that moment.
struct DialogAnswer {
    DialogButton button = DialogButton::Exit;
    int modeLine = -1;
    int multisampleLine = -1;
    int aspectLine = -1;
    bool fullScreen = false;
    bool vsync = false;
};

class DialogView {
  public:
    virtual ~DialogView() = default;
    // Shows the dialog modally until a button or the close box ends it. False, with a sentence in
    // `error`, when the dialog cannot be shown at all (no display).
    virtual bool run(const DialogContent& content, DialogAnswer* answer, std::string* error) = 0;
};

}  // namespace platform::dialog
