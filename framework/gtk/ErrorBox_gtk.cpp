// The error box: a modal dialog with the error icon, the message and one OK button.
#include "core/Exceptions.h"
#include "core/Translation.h"
#include "framework/Backend.h"
#include "framework/gtk/GtkHeaders.h"
#include "framework/gtk/IconBox.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::backend {

void ShowErrorBox(TWindowHandle Owner, const std::string& Title, const std::string& Message) {
    if (!gdk_display_get_default()) throw Exception("cannot show the error box: no display is open");
    gtk::RunIconBox(Owner, {Title, gtk::NarrowToUtf8(Message), "dialog-error", Tr("Error"), true});
}

}  // namespace sondrel::backend
