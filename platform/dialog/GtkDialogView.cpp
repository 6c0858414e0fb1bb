// The GTK 3 setup dialog: a picture, three framed lists, two ticks, Run and Exit.
#include "platform/dialog/GtkDialogView.h"

#include <gtk/gtk.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace platform::dialog {
namespace {

// drawPicture scales every shape to the size GTK actually allocates, so these two values only
// request the picture's minimum size.
constexpr int pictureWidth = 125;
constexpr int pictureHeight = 200;
// Any other id that gtk_dialog_run returns, such as GTK's own negative response for a window
// closed from its title bar, becomes DialogButton::Close in run().
constexpr int responseRun = 1;  // the buttons' ids: 1 runs, 2 exits
constexpr int responseExit = 2;

// The picture beside the lists: a dusk sky over ridges with a ringed sun, drawn once when shown.
gboolean drawPicture(GtkWidget* widget, cairo_t* cr, gpointer) {
    // Every coordinate below is a fraction of the allocated width or height, so the drawing fills
    // whatever area the frame gives it.
    double w = gtk_widget_get_allocated_width(widget);
    double h = gtk_widget_get_allocated_height(widget);
    // The gradient runs from the top (offset 0) to the bottom (h). Past the last stop at 0.8,
    // cairo's default padding for linear gradients keeps the orange colour to the bottom edge.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.05, 0.04, 0.16);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.42, 0.16, 0.36);
    cairo_pattern_add_color_stop_rgb(sky, 0.8, 0.95, 0.55, 0.30);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // cairo_set_source took its own reference to the pattern, so dropping ours here leaves the
    // painted sky as it is.
    cairo_pattern_destroy(sky);

    double sunX = w * 0.55, sunY = h * 0.62;
    // Rings go from the widest inward so each smaller disc paints over the larger one. Ring 5 has
    // radius 0.3w at alpha 0.10, and ring 1 has radius 0.06w at alpha 0.26. The translucent discs
    // stack, so the glow brightens toward the centre.
    for (int ring = 5; ring >= 1; --ring) {
        cairo_arc(cr, sunX, sunY, w * 0.06 * ring, 0, 2 * G_PI);
        cairo_set_source_rgba(cr, 1.0, 0.85, 0.55, 0.10 + 0.04 * (5 - ring));
        cairo_fill(cr);
    }
    // This opaque disc of radius 0.12w covers rings 1 and 2 completely, so only rings 3 to 5 show
    // as a halo.
    cairo_arc(cr, sunX, sunY, w * 0.12, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, 1.0, 0.93, 0.75);
    cairo_fill(cr);

    // Three ridges, darker as they come nearer.
    for (int ridge = 0; ridge < 3; ++ridge) {
        // The bases are 0.66h, 0.76h and 0.86h. Each later ridge sits lower and is filled over the
        // earlier ones, so it hides the part of the farther ridge behind it.
        double base = h * (0.66 + 0.1 * ridge);
        cairo_move_to(cr, 0, h);
        // There are 26 points from x = 0 to x = w. The path starts and ends at the bottom corners,
        // so the filled shape reaches the bottom edge.
        for (int x = 0; x <= 25; ++x) {
            double px = w * x / 25.0;
            // Two sine waves of different pixel frequencies, each shifted by the ridge index, give
            // every ridge its own outline. The curve lies at most 0.05h × 1.6 = 0.08h from the
            // base.
            double py =
                base - h * 0.05 * (std::sin(px * 0.09 + ridge * 2.1) + 0.6 * std::sin(px * 0.23 + ridge));
            cairo_line_to(cr, px, py);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The shade is 0.22, 0.15 and 0.08 for ridges 0 to 2. Red at 0.7× and green at 0.5× of
        // blue give a purple tint; ridge 0, for example, is (0.154, 0.11, 0.22).
        double shade = 0.22 - 0.07 * ridge;
        cairo_set_source_rgb(cr, shade * 0.7, shade * 0.5, shade);
        cairo_fill(cr);
    }

    // A faint grid across the ground, as a stage floor.
    cairo_set_source_rgba(cr, 0.6, 0.8, 1.0, 0.25);
    cairo_set_line_width(cr, 1.0);
    // Thirteen lines fan out from points 0.02w apart at 0.86h to points 0.2w apart at the bottom,
    // which suggests perspective. The outer lines leave the widget and are clipped.
    for (int i = -6; i <= 6; ++i) {
        cairo_move_to(cr, w * 0.5 + i * w * 0.02, h * 0.86);
        cairo_line_to(cr, w * 0.5 + i * w * 0.2, h);
    }
    // Each step is 0.6 times the distance from 0.84h, so the lines spread apart going down: 0.88h,
    // then 0.904h, then 0.9424h. The next step would reach 1.0038h, which ends the loop. The step
    // is always positive because y stays above 0.84h.
    for (double y = h * 0.88; y < h; y += (y - h * 0.84) * 0.6) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    // A single stroke draws both sets of grid lines, because every move_to and line_to since the
    // ridge fill has built up in the same path.
    cairo_stroke(cr);
    // Returning FALSE lets any other draw handlers on the widget run after this one.
    return FALSE;
}

// The frame is returned so the caller can pack it, and comboOf finds the combo inside it later. A
// selection outside 0 to size−1, such as −1, leaves no line active, and gtk_combo_box_get_active
// then reports −1.
GtkWidget* framedList(const char* title, const std::vector<std::string>& lines, int selection) {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& line : lines)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), line.c_str());
    if (selection >= 0 && selection < static_cast<int>(lines.size()))
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), selection);
    gtk_widget_set_margin_start(combo, 4);
    gtk_widget_set_margin_end(combo, 4);
    gtk_widget_set_margin_bottom(combo, 4);
    GtkWidget* frame = gtk_frame_new(title);
    gtk_container_add(GTK_CONTAINER(frame), combo);
    return frame;
}

// Escape leaves the dialog as "Exit" does, the way a dialog's cancel key ends it with the Exit button's id;
// only the close box ends it as closed.
void escapeMeansExit(GtkDialog* dialog, gpointer) {
    // Stopping the emission keeps GtkDialog's built-in close handling from running. The Exit id is
    // sent instead, so run() reports Exit rather than Close.
    g_signal_stop_emission_by_name(dialog, "close");
    gtk_dialog_response(dialog, responseExit);
}

GtkWidget* comboOf(GtkWidget* frame) {
    // This depends on framedList having put exactly one child, the combo box, into the frame.
    return gtk_bin_get_child(GTK_BIN(frame));
}

std::string noDisplayReason() {
    // This is called only after gtk_init_check has failed. An unset or empty variable counts as
    // absent, and when both are set the message names DISPLAY.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return std::string("cannot open the display \"") + (x11 && *x11 ? x11 : wayland) + "\"";
}

class GtkDialogView : public DialogView {
  public:
    bool run(const DialogContent& content, DialogAnswer* answer, std::string* error) override {
        // Unlike gtk_init, gtk_init_check returns false instead of ending the process when no
        // display can be opened, which lets run() hand the reason back in `error`.
        if (!gtk_init_check(nullptr, nullptr)) {
            *error = noDisplayReason();
            return false;
        }
        // GTK takes on the user's whole locale for its language; the numbers the program reads and writes
        // after the dialog keep the C format's decimal point.
        std::setlocale(LC_NUMERIC, "C");

        // Once packed, every widget made below is owned by this dialog, so the single destroy
        // after the answer is read frees all of them.
        GtkWidget* dialog = gtk_dialog_new();
        gtk_window_set_title(GTK_WINDOW(dialog), "brumvale_tarnik");
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

        GtkWidget* picture = gtk_drawing_area_new();
        gtk_widget_set_size_request(picture, pictureWidth, pictureHeight);
        g_signal_connect(picture, "draw", G_CALLBACK(drawPicture), nullptr);
        GtkWidget* sunken = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(sunken), GTK_SHADOW_IN);
        // Aligning to the start keeps the sunken frame at the picture's own height instead of
        // stretching it to the height of the right column.
        gtk_widget_set_valign(sunken, GTK_ALIGN_START);
        gtk_container_add(GTK_CONTAINER(sunken), picture);

        GtkWidget* modes = framedList("Resolution", content.modes, content.modeSelection);
        GtkWidget* samples = framedList("Multisampling", content.multisampling, content.multisampleSelection);
        GtkWidget* aspects = framedList("Aspect Ratio", content.aspects, content.aspectSelection);

        GtkWidget* fullScreen = gtk_check_button_new_with_label("Fullscreen");
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(fullScreen), content.fullScreen);
        GtkWidget* vsync = gtk_check_button_new_with_label("Vsync");
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(vsync), content.vsync);
        GtkWidget* ticks = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
        gtk_widget_set_halign(ticks, GTK_ALIGN_END);
        gtk_box_pack_start(GTK_BOX(ticks), fullScreen, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(ticks), vsync, FALSE, FALSE, 0);

        GtkWidget* right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
        gtk_box_pack_start(GTK_BOX(right), modes, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(right), samples, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(right), aspects, FALSE, FALSE, 0);
        // Packing from the end keeps the ticks at the bottom of the column, below the three lists,
        // however tall the column gets.
        gtk_box_pack_end(GTK_BOX(right), ticks, FALSE, FALSE, 0);

        GtkWidget* body = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
        gtk_container_set_border_width(GTK_CONTAINER(body), 8);
        gtk_box_pack_start(GTK_BOX(body), sunken, FALSE, FALSE, 0);
        // The picture keeps its natural width, and the column of lists takes any extra width.
        gtk_box_pack_start(GTK_BOX(body), right, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), body);

        GtkWidget* run = gtk_dialog_add_button(GTK_DIALOG(dialog), "Run", responseRun);
        gtk_dialog_add_button(GTK_DIALOG(dialog), "Exit", responseExit);
        // This makes Run the dialog's default response, so activating the default answers as Run
        // does.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), responseRun);
        g_signal_connect(dialog, "close", G_CALLBACK(escapeMeansExit), nullptr);
        // With canRun false, Run cannot be clicked, which leaves Exit, Escape and the close box as
        // the only ways out.
        gtk_widget_set_sensitive(run, content.canRun);

        gtk_widget_show_all(dialog);
        gtk_window_set_focus(GTK_WINDOW(dialog), nullptr);  // no control has the focus at first
        // gtk_dialog_run blocks in a nested main loop until a response is emitted, then returns
        // that response's id.
        int response = gtk_dialog_run(GTK_DIALOG(dialog));

        answer->button = response == responseRun    ? DialogButton::Run
                         : response == responseExit ? DialogButton::Exit
                                                    : DialogButton::Close;
        // The controls are read for every button, including Exit and Close. They must be read
        // before the destroy below, which frees the widgets these pointers refer to.
        answer->modeLine = gtk_combo_box_get_active(GTK_COMBO_BOX(comboOf(modes)));
        answer->multisampleLine = gtk_combo_box_get_active(GTK_COMBO_BOX(comboOf(samples)));
        answer->aspectLine = gtk_combo_box_get_active(GTK_COMBO_BOX(comboOf(aspects)));
        answer->fullScreen = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(fullScreen));
        answer->vsync = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(vsync));

        // Let the window really go before the program opens its own.
        gtk_widget_destroy(dialog);
        while (gtk_events_pending()) gtk_main_iteration();
        return true;
    }
};

}  // namespace

std::unique_ptr<DialogView> createGtkDialogView() {
    return std::make_unique<GtkDialogView>();
}

}  // namespace platform::dialog
