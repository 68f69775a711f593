#pragma once
// The open-file and save-file dialogs, the message box and the yes-or-no question.
#include <string>

#include "framework/Component.h"

namespace sondrel {

class TOpenDialog : public TComponent {
public:
    using TComponent::TComponent;

    // Entries "Description|Pattern", joined by '|': "Wav(*.wav)|*.wav" is one entry.
    const std::string& Filter() const { return Filter_; }
    void SetFilter(const std::string& Filter) { Filter_ = Filter; }
    // The chosen file's full path (narrow); kept between uses, and the dialog opens on it.
    const std::string& FileName() const { return FileName_; }
    void SetFileName(const std::string& FileName) { FileName_ = FileName; }

    // Shows the modal dialog over the owner form; true when the user chose a file.
    bool Execute();

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;

private:
    std::string Filter_;
    std::string FileName_;
};

// The save-file dialog: the user names a new file, or an existing one that the dialog's own
// question lets them replace.
class TSaveDialog : public TComponent {
public:
    using TComponent::TComponent;

    // As the open dialog's: "Wav(*.wav)|*.wav".
    const std::string& Filter() const { return Filter_; }
    void SetFilter(const std::string& Filter) { Filter_ = Filter; }
    // The proposed path before Execute (narrow): the dialog opens in its folder with its name
    // filled in; the chosen path after.
    const std::string& FileName() const { return FileName_; }
    void SetFileName(const std::string& FileName) { FileName_ = FileName; }
    // Whether the chosen file exists and the user told the dialog to replace it: the only way
    // an existing file may be written over.
    bool ReplaceConfirmed() const { return Replace_; }

    // Shows the modal dialog over the owner form; true when the user chose a name.
    bool Execute();

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;

private:
    std::string Filter_;
    std::string FileName_;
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
