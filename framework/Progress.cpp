/*
 * Runs the work on a second thread while the backend's progress loop keeps the form's messages
 * flowing. The form is marked busy for that span, every cancel funnels through one call_once, and
 * the worker's exception is carried back and rethrown after join.
 */
#include "framework/Progress.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "core/Exceptions.h"
#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/NarrowFill.h"

namespace sondrel {

void TProgressBox::Run(const std::function<void()>& Work, const TProgressWatch& Watch) {
    auto* form = dynamic_cast<TForm*>(Owner());
    if (!form) throw Exception("a progress box needs the form it runs over as its owner");
    // A second run from inside the first would wait for itself.
    if (form->Busy()) throw Exception(NarrowFill(Tr("the window is busy with another file")));

    // Shared with the worker: the loop polls finished, while failure is written only by the worker
    // and read only after join.
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::once_flag cancelled;
    // Every path that cancels comes through here (the box, the form via BeginWork, a failed loop),
    // so Watch.Cancel runs at most once.
    const auto cancel = [&] {
        std::call_once(cancelled, [&] {
            if (Watch.Cancel) Watch.Cancel();
        });
    };

    form->BeginWork(cancel);
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                Work();
            } catch (...) {
                failure = std::current_exception();
            }
            finished.store(true, std::memory_order_release);
            backend::WakeMessageLoop();
        });
    } catch (...) {
        form->EndWork();
        throw;
    }

    const backend::TProgressView view{
        *form,
        Caption_,
        Text_,
        CancelCaption_,
        Delay_,
        [&] { return finished.load(std::memory_order_acquire); },
        [&] { return Watch.Fraction ? Watch.Fraction() : 0.0; },
        cancel,
    };
    try {
        backend::RunProgressLoop(view);
    } catch (...) {  // the loop itself failed: the work must not outlive what it uses
        cancel();
        worker.join();
        form->EndWork();
        throw;
    }
    worker.join();
    if (form->EndWork()) form->Close();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace sondrel
