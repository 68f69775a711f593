// The information box (About) and the yes-or-no question: laid out as the error box is.
#include "core/Translation.h"
#include "framework/Backend.h"
#include "framework/gtk/IconBox.h"

namespace sondrel::backend {

void ShowMessageBox(TWindowHandle Owner, const std::string& Title, const std::string& Text) {
    gtk::RunIconBox(Owner, {Title, Text, "dialog-information", Tr("Information"), false});
}

bool AskYesNo(TWindowHandle Owner, const std::string& Title, const std::string& Text, bool Information) {
    return gtk::RunIconBox(Owner, {Title, Text, Information ? "dialog-information" : "dialog-question",
                                   Information ? Tr("Information") : Tr("Question"), true, true});
}

}  // namespace sondrel::backend
