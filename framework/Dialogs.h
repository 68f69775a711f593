#pragma once
// The open-file and save-file dialogs, the message box and the yes-or-no question.
#include <string>

#include "framework/Component.h"

namespace sondrel {

// What the open and save dialogs share: the filter, the file's name, and both from design data.
class TFileDialog : public TComponent {
public:
    using TComponent::TComponent;

    // Entries "Description|Pattern", joined by '|': "Wav(*.wav)|*.wav" is one entry.
    const std::string& Filter() const { return Filter_; }
    void SetFilter(const std::string& Filter) { Filter_ = Filter; }
    // A full path (narrow): the dialog opens in its folder with its name filled in; after
    // Execute, the path chosen.
    const std::string& FileName() const { return FileName_; }
    void SetFileName(const std::string& FileName) { FileName_ = FileName; }

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;

private:
    std::string Filter_;
    std::string FileName_;
};

// The open-file dialog; the file chosen is kept between uses, and the dialog opens on it.
class TOpenDialog : public TFileDialog {
public:
    using TFileDialog::TFileDialog;

    // Shows the modal dialog over the owner form; true when the user chose a file.
    bool Execute();
};

// The save-file dialog: the user names a new file, or an existing one that the dialog's own
// question lets them replace.
class TSaveDialog : public TFileDialog {
public:
    using TFileDialog::TFileDialog;

    // Whether the chosen file exists and the user told the dialog to replace it: the only way
    // an existing file may be written over.
    bool ReplaceConfirmed() const { return Replace_; }

    // Shows the modal dialog over the owner form; true when the user chose a name.
    bool Execute();

private:
    bool Replace_ = false;
};

class TForm;

// A modal message box over Owner (may be null): Title and Text (UTF-8), the information
// icon and one OK button.
void ShowMessageBox(const TForm* Owner, const std::string& Title, const std::string& Text);

// A modal question over Owner (may be null): Title and Text (UTF-8), Yes and No, with the
// question icon, or the information icon for a result that offers a next step. True for
// Yes; No, Esc and closing the box answer no.
enum class TQuestionIcon { Question, Information };
bool AskYesNo(const TForm* Owner, const std::string& Title, const std::string& Text,
              TQuestionIcon Icon = TQuestionIcon::Question);

}  // namespace sondrel
