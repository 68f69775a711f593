/*
 * Runs the file dialogs and message boxes through the backend, over the owner's native window when
 * the owner is a form, and over none otherwise. Each Execute keeps the chosen path only when the
 * user chose one, and both dialogs take Filter and FileName from design data.
 */
#include "framework/Dialogs.h"

#include "framework/Backend.h"
#include "framework/DesignValues.h"
#include "framework/Forms.h"

namespace sondrel {

bool TOpenDialog::Execute() {
    const auto* form = dynamic_cast<const TForm*>(Owner());
    std::string chosen;
    // A false result leaves FileName as it was, so the next use opens on the previous choice.
    if (!backend::ExecuteOpenDialog(*this, form ? form->Handle() : nullptr, chosen)) return false;
    SetFileName(chosen);
    return true;
}

bool TSaveDialog::Execute() {
    const auto* form = dynamic_cast<const TForm*>(Owner());
    std::string chosen;
    bool replace = false;
    if (!backend::ExecuteSaveDialog(*this, form ? form->Handle() : nullptr, chosen, replace)) return false;
    SetFileName(chosen);
    Replace_ = replace;
    return true;
}

bool AskYesNo(const TForm* Owner, const std::string& Title, const std::string& Text, TQuestionIcon Icon) {
    // The backend takes a flag rather than the enum: true asks for the information icon, false for
    // the question icon.
    return backend::AskYesNo(Owner ? Owner->Handle() : nullptr, Title, Text, Icon == TQuestionIcon::Information);
}

void ShowMessageBox(const TForm* Owner, const std::string& Title, const std::string& Text) {
    backend::ShowMessageBox(Owner ? Owner->Handle() : nullptr, Title, Text);
}

bool TFileDialog::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Filter") Filter_ = DesignString(Name, Value);
    else if (Name == "FileName") FileName_ = DesignString(Name, Value);
    else return TComponent::SetDesignProperty(Name, Value);
    return true;
}

}  // namespace sondrel
