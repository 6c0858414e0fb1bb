// The setup dialog's rules: the three lists and their preselection, the ticks, and what Run, Exit and
// the close box do; the view that draws it is platform::dialog::DialogView.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/DisplaySettings.h"
#include "platform/device/Adapter.h"
#include "platform/dialog/DialogView.h"

namespace app {

// The lists' rows: labels and values, in the order the dialog tries and shows them.
struct MultisampleRow {
    const char* label;
    platform::device::MultisampleType type;
};
extern const MultisampleRow multisampleRows[9];

// The multisampling rows the dialog lists for an adapter: in table order, up to the first level the
// adapter refuses, even when higher ones would work.
std::vector<const MultisampleRow*> supportedMultisampleRows(platform::device::Adapter& adapter);

struct AspectRow {
    const char* label;
    float value;
};
extern const AspectRow aspectRows[3];

class SetupDialog {
  public:
    // Progress lines go to `out`.
    explicit SetupDialog(platform::device::Adapter& adapter, std::FILE* out = stdout);

    // Fills the lists from the adapter and picks the preselected lines; run once, when the dialog opens.
    // With no display modes at all a notice says so and the lists stay empty.
    platform::dialog::DialogContent open();

    enum class Outcome { Run, Exit, Closed, NoMode };
    // Applies how the dialog was left. Run stores the choices in `settings`; a Run with no mode line
    // selected (or a mode the adapter no longer has) stores nothing and gives NoMode.
    Outcome finish(const platform::dialog::DialogAnswer& answer, core::DisplaySettingsRecord& settings);

    // Entry k is the adapter's mode index of mode line k. Grows with the list: an adapter with more
    // than 200 usable modes lists them all.
    const std::vector<int32_t>& modeTable() const { return modeTable_; }

  private:
    platform::device::Adapter& adapter_;
    std::FILE* out_;
    std::vector<int32_t> modeTable_;
};

enum class SetupResult {
    Run,          // DisplaySettings holds the choices, the band and the log is written
    Exit,         // "Exit" (or Run with nothing to run): the program ends with 0
    Unavailable,  // the dialog could not be shown (no display); a line on standard error says why.
                  // DisplaySettings holds no choices: start-up cannot go on and should end as a
                  // start-up error.
};

// The whole dialog: opens it on the view, and on Run fills `settings`, computes the band and writes
// the log (standard output and "lol.txt"). Exit writes "hooo". The close box ends the process at once
// with exit code 0.
SetupResult runSetupDialog(platform::device::Adapter& adapter, platform::dialog::DialogView& view,
                           core::DisplaySettingsRecord& settings = core::DisplaySettings,
                           std::FILE* out = stdout);

}  // namespace app
