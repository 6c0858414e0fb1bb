// The GTK dialog in a real window: needs a display (ctest runs it under Xvfb), skipped without one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/dialog/GtkDialogView.h"

namespace {

namespace dialog = platform::dialog;

// Walks the widget tree depth first, appending each parent before its children. The children list
// is a copy that must be freed, but the widgets in it are not owned here.
void collect(GtkWidget* widget, std::vector<GtkWidget*>* out) {
    out->push_back(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) collect(GTK_WIDGET(c->data), out);
        g_list_free(children);
    }
    // A frame's label is not among its children.
    if (GTK_IS_FRAME(widget) && gtk_frame_get_label_widget(GTK_FRAME(widget)))
        out->push_back(gtk_frame_get_label_widget(GTK_FRAME(widget)));
}

// Acts on the dialog once it is up, from inside its modal loop.
class GtkDialogWindow : public testing::Test {
  protected:
    // Only DISPLAY is checked, so a session that sets just WAYLAND_DISPLAY skips these cases.
    void SetUp() override {
        const char* x11 = std::getenv("DISPLAY");
        if (!x11 || !*x11) GTEST_SKIP() << "no display; ctest runs this under Xvfb";
    }

    // Arms a 300 ms action timer and a 10 s watchdog, then runs the dialog's modal loop, which
    // dispatches both. The watchdog is removed only when it has not fired, because a fired
    // watchdog has already removed itself by returning G_SOURCE_REMOVE.
    dialog::DialogAnswer runWith(const dialog::DialogContent& content, std::function<void(GtkWindow*)> act) {
        action_ = std::move(act);
        g_timeout_add(300, &GtkDialogWindow::onTimer, this);
        guint watchdog = g_timeout_add(10000, &GtkDialogWindow::onStuck, this);
        auto view = dialog::createGtkDialogView();
        dialog::DialogAnswer answer;
        std::string error;
        EXPECT_TRUE(view->run(content, &answer, &error)) << error;
        EXPECT_TRUE(acted_);
        EXPECT_FALSE(stuck_) << "the dialog did not end on its own";
        if (!stuck_) g_source_remove(watchdog);
        return answer;
    }

    // Ends a dialog that the action failed to end, so a fault cannot hang the test.
    static gboolean onStuck(gpointer self) {
        // Sends GTK_RESPONSE_NONE to every toplevel dialog so the modal loop ends and run returns.
        auto* test = static_cast<GtkDialogWindow*>(self);
        test->stuck_ = true;
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (GTK_IS_DIALOG(w->data)) gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_NONE);
        g_list_free(windows);
        return G_SOURCE_REMOVE;
    }

    // Retries every 300 ms until a visible dialog exists. The action runs on each visible dialog
    // found in that pass, and the timer stops after the first pass that acted.
    static gboolean onTimer(gpointer self) {
        auto* test = static_cast<GtkDialogWindow*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                test->acted_ = true;
                test->action_(GTK_WINDOW(w->data));
            }
        }
        g_list_free(windows);
        return test->acted_ ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }

    static std::vector<GtkWidget*> widgets(GtkWindow* window) {
        std::vector<GtkWidget*> all;
        collect(GTK_WIDGET(window), &all);
        return all;
    }

    template <class Is>
    static std::vector<GtkWidget*> only(GtkWindow* window, Is is) {
        std::vector<GtkWidget*> found;
        for (GtkWidget* w : widgets(window))
            if (is(w)) found.push_back(w);
        return found;
    }

    // Only plain push buttons are searched, because check buttons are toggle buttons and are
    // excluded. Returns null when no label matches.
    static GtkWidget* button(GtkWindow* window, const char* label) {
        for (GtkWidget* w :
             only(window, [](GtkWidget* w) { return GTK_IS_BUTTON(w) && !GTK_IS_TOGGLE_BUTTON(w); }))
            if (g_strcmp0(gtk_button_get_label(GTK_BUTTON(w)), label) == 0) return w;
        return nullptr;
    }

    // Each list has three entries, with selections 1, 1 and 2 and both ticks on, so each case can
    // see a selection move.
    dialog::DialogContent content() const {
        dialog::DialogContent c;
        c.modes = {" 0:  640x 480@60Hz", " 1:  800x 600@60Hz", " 2: 1024x 768@60Hz"};
        c.modeSelection = 1;
        c.multisampling = {"No Multisampling", "2x Multisampling", "4x Multisampling"};
        c.multisampleSelection = 1;
        c.aspects = {"4:3", "16:10", "16:9"};
        c.aspectSelection = 2;
        c.fullScreen = true;
        c.vsync = true;
        return c;
    }

    std::function<void(GtkWindow*)> action_;
    bool acted_ = false;
    bool stuck_ = false;
};

// Title, focus and label texts are read inside the loop while the window exists. Response id 2
// then ends the dialog and comes back as Exit.
TEST_F(GtkDialogWindow, ShowsTheCaptionControlsAndTextsWithNoFocus) {
    std::vector<std::string> labels;
    std::string title;
    bool focused = true;
    dialog::DialogAnswer answer = runWith(content(), [&](GtkWindow* window) {
        title = gtk_window_get_title(window);
        focused = gtk_window_get_focus(window) != nullptr;
        for (GtkWidget* w : widgets(window)) {
            if (GTK_IS_LABEL(w)) labels.push_back(gtk_label_get_text(GTK_LABEL(w)));
        }
        gtk_dialog_response(GTK_DIALOG(window), 2);
    });
    EXPECT_EQ(title, "brumvale_tarnik");
    EXPECT_FALSE(focused);
    for (const char* text :
         {"Run", "Exit", "Fullscreen", "Vsync", "Resolution", "Multisampling", "Aspect Ratio"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), text), labels.end()) << text;
    EXPECT_EQ(answer.button, dialog::DialogButton::Exit);
}

TEST_F(GtkDialogWindow, RunReportsTheListsAndTicksAsChanged) {
    dialog::DialogAnswer answer = runWith(content(), [&](GtkWindow* window) {
        // The combos come in tree order as resolution, multisampling and aspect. The first one's
        // initial 1 matches modeSelection, and each answer line is the new index.
        auto combos = only(window, [](GtkWidget* w) { return GTK_IS_COMBO_BOX(w); });
        ASSERT_EQ(combos.size(), 3u);
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combos[0])), 1);
        gtk_combo_box_set_active(GTK_COMBO_BOX(combos[0]), 2);
        gtk_combo_box_set_active(GTK_COMBO_BOX(combos[1]), 0);
        gtk_combo_box_set_active(GTK_COMBO_BOX(combos[2]), 1);
        auto ticks = only(window, [](GtkWidget* w) { return GTK_IS_CHECK_BUTTON(w); });
        ASSERT_EQ(ticks.size(), 2u);
        // The second check button is the vsync tick, so only vsync turns false while fullScreen
        // stays true.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ticks[1]), FALSE);
        gtk_button_clicked(GTK_BUTTON(button(window, "Run")));
    });
    EXPECT_EQ(answer.button, dialog::DialogButton::Run);
    EXPECT_EQ(answer.modeLine, 2);
    EXPECT_EQ(answer.multisampleLine, 0);
    EXPECT_EQ(answer.aspectLine, 1);
    EXPECT_TRUE(answer.fullScreen);
    EXPECT_FALSE(answer.vsync);
}

// Empty content with canRun false greys out Run. Closing the window reports Close, and modeLine is
// -1 because the mode list is empty.
TEST_F(GtkDialogWindow, CloseBoxAndAGreyedRun) {
    dialog::DialogContent empty;
    empty.canRun = false;
    bool runSensitive = true;
    dialog::DialogAnswer answer = runWith(empty, [&](GtkWindow* window) {
        runSensitive = gtk_widget_get_sensitive(button(window, "Run"));
        gtk_window_close(window);
    });
    EXPECT_FALSE(runSensitive);
    EXPECT_EQ(answer.button, dialog::DialogButton::Close);
    EXPECT_EQ(answer.modeLine, -1);
}

// Delivers an Escape key press to the window as the display would.
void pressEscape(GtkWindow* window) {
    // The event takes its own reference to the GdkWindow, which gdk_event_free releases. The
    // keycode comes from the keymap, and the default seat's keyboard is set as the device, so the
    // press looks like real input. gtk_main_do_event dispatches it at once.
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->key.keyval = GDK_KEY_Escape;
    event->key.time = GDK_CURRENT_TIME;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          GDK_KEY_Escape, &keys, &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(event,
                         gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// The Escape press is given as the action, and it ends the dialog just as the Exit button does.
TEST_F(GtkDialogWindow, EscapeLeavesAsExit) {
    dialog::DialogAnswer answer = runWith(content(), pressEscape);
    EXPECT_EQ(answer.button, dialog::DialogButton::Exit);
}

}  // namespace
