// The information box (About): laid out as the error box is, with the information icon.
#include "framework/Backend.h"
#include "framework/gtk/IconBox.h"

namespace sondrel::backend {

void ShowMessageBox(TWindowHandle Owner, const std::string& Title, const std::string& Text) {
    gtk::RunIconBox(Owner, {Title, Text, "dialog-information", "Information", false});
}

}  // namespace sondrel::backend
