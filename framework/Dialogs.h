#pragma once
// The open-file dialog.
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

class TForm;

// A modal message box over Owner (may be null): Title and Text (UTF-8), the information
// icon and one OK button.
void ShowMessageBox(const TForm* Owner, const std::string& Title, const std::string& Text);

}  // namespace sondrel
