// The application's side of GTK: start-up, the main loop, and modal dialogs.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Translation.h"
#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/Modal.h"

namespace sondrel::gtk {

namespace {
int ModalDepth = 0;
}

gint RunModal(GtkDialog* Dialog) {
    ++ModalDepth;
    const gint response = gtk_dialog_run(Dialog);
    --ModalDepth;
    return response;
}

bool ModalRunning() { return ModalDepth > 0; }

}  // namespace sondrel::gtk

namespace sondrel::backend {

void InitializeApplication(int& ArgC, char**& ArgV) {
    // The window class and the default icon are named after the program, as its .desktop
    // entry and its icon are.
    g_set_prgname(program_invocation_short_name);
    // GTK takes its own options (--display, --class, ...) out of the arguments; the rest
    // are the program's.
    if (!gtk_init_check(&ArgC, &ArgV)) {
        // The toolkit has not started, so the user's language is not known yet: find it first.
        StartTranslation();
        const char* display = g_getenv("DISPLAY");
        const std::string text = display ? Fill(Tr("{program}: cannot open the display {display}"),
                                                {{"program", program_invocation_short_name}, {"display", display}})
                                         : Fill(Tr("{program}: cannot open the display (DISPLAY is not set)"),
                                                {{"program", program_invocation_short_name}});
        std::fprintf(stderr, "%s\n", text.c_str());
        std::exit(1);
    }
    gtk_window_set_default_icon_name(program_invocation_short_name);
    // Nothing is remembered between runs: the file chooser would otherwise add each chosen
    // file to the desktop's list of recent files.
    g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
}

std::vector<TParameterReader> ProgramParameters(int ArgC, char** ArgV) { return ParametersAsGiven(ArgC, ArgV); }

void RunMessageLoop(TForm& MainForm) {
    auto& window = static_cast<gtk::TGtkFormWindow&>(MainForm.Window());
    if (window.IsClosed()) return;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    window.WhenClosed([loop] { g_main_loop_quit(loop); });
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    // What was copied stays on the clipboard once we are gone, where a clipboard manager
    // runs to keep it.
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

}  // namespace sondrel::backend
