// The chunk map window's "Save a repaired copy...": the changes that the analysis planned, a
// question that lists them, the save dialog, the copy written and checked off the message
// loop, and the result, with the copy's checks and the offer to open it.
#include <atomic>

#include "core/Exceptions.h"
#include "framework/NarrowFill.h"
#include "framework/SysUtils.h"
#include "ui/Captions.h"
#include "ui/RepairTexts.h"
#include "ui/Unit2.h"

using namespace sondrel;

namespace {

TRepairResult WriteRepairedCopy(const std::string& source, const std::string& target, bool replace,
                                const std::function<void(double)>& progress, const TRepairPlan& shown) {
    return RepairFile(source, target, replace, false, progress, &shown);
}

}  // namespace

void TForm2::CreateRepair() {
    RunRepair = WriteRepairedCopy;
    // Over the main window, which owns this one; alone, over this one.
    auto* main = dynamic_cast<TForm*>(Owner());
    ProgressBox1 = new TProgressBox(main ? static_cast<TComponent*>(main) : this);
    ProgressBox1->SetCaption(Tr(captions::kRepairingTitle));
    ProgressBox1->SetCancelCaption(Tr(captions::kCancel));
}

void TForm2::ShowRepair(std::optional<TRepairPlan> Repair, std::string Refusal, std::optional<TTailRepairs> Tail) {
    Repair_ = std::move(Repair);
    RepairRefusal_ = std::move(Refusal);
    Tail_ = std::move(Tail);
    Button2->SetEnabled(CanRepair());
}

std::optional<TRepairPlan> TForm2::AskAboutTheTail(const TForm& Over) const {
    const bool audio = Tail_->Extend.has_value();
    const bool yes = AskYesNo(&Over, Tr(captions::kRepairTailTitle),
                              TailQuestionText(Path_, Tail_->Facts, audio, Tail_->Drop.has_value()));
    if (audio) return yes ? Tail_->Extend : Tail_->Drop;
    return yes ? Tail_->Drop : std::nullopt;
}

void TForm2::Button2Click(TObject*) { SaveRepairedCopy(*this); }

void TForm2::SaveRepairedCopy(const TForm& Over) {
    // One piece of work at a time: not while the main window reads a file or writes a copy.
    if (const auto* busy = dynamic_cast<const TForm*>(ProgressBox1->Owner()); busy && busy->Busy()) return;
    if (!CanRepair()) return;
    // The file and the plan as shown now: a new analysis meanwhile changes neither.
    const std::string source = Path_;
    const std::optional<TRepairPlan> chosen = Repair_ ? Repair_ : AskAboutTheTail(Over);
    if (!chosen) return;  // nothing written
    const TRepairPlan plan = *chosen;
    if (!AskYesNo(&Over, Tr(captions::kRepairTitle), RepairQuestionText(source, plan))) return;

    SaveDialog1->SetFilter(captions::kWavFilter);
    SaveDialog1->SetFileName(RepairedCopyName(source));
    if (!SaveDialog1->Execute()) return;  // nothing written
    const std::string target = SaveDialog1->FileName();
    // The dialog asked about an existing file; that answer is the only leave to replace it.
    const bool replace = SaveDialog1->ReplaceConfirmed();

    std::atomic<double> done{0};
    std::atomic<bool> cancelled{false};
    TRepairResult result;
    ProgressBox1->SetText(ExtractFileName(target));
    try {
        ProgressBox1->Run(
            [&] {
                result = RunRepair(
                    source, target, replace,
                    [&](double fraction) {
                        // Thrown inside the copy, which then removes what it wrote.
                        if (cancelled.load()) throw ECancelled("the repair was cancelled");
                        done.store(fraction);
                    },
                    plan);
            },
            {[&] { return done.load(); }, [&] { cancelled.store(true); }});
    } catch (const ECancelled&) {
        throw;
    } catch (const Exception& error) {
        // Names the file that failed, the copy or the original, and says that nothing was saved.
        // The reason is narrow, as every error's is.
        Exception failed(NarrowFill(Tr(captions::kRepairFailed), {{"reason", error.Reason()}}));
        failed.SetFileName(error.FileName().empty() ? source : error.FileName());
        throw failed;
    }
    if (AskYesNo(&Over, Tr(captions::kRepairDoneTitle), RepairDoneText(target, result), TQuestionIcon::Information) &&
        OnOpenCopy)
        OnOpenCopy(target);
}
