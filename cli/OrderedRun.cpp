#include "cli/OrderedRun.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/ProgressLine.h"
#include "core/Terminal.h"

namespace sondrel {

namespace {

void Count(TRunTotals& totals, const TFileOutcome& outcome) {
    ++totals.Files;
    (outcome.Status == TFileOutcome::OK ? totals.OK : outcome.Status == TFileOutcome::NG ? totals.NG : totals.Errors)++;
    totals.Trouble = totals.Trouble || outcome.Trouble;
    totals.CheckFailed = totals.CheckFailed || outcome.CheckFailed;
}

// Blank lines go between plain reports only.
bool Separated(const TReportOptions& options) { return !options.Json && !options.Csv; }

TRunTotals OneAtATime(const TNameEntry& first, TNameList& names, const TReportOptions& options, bool several,
                      std::ostream& out, std::ostream& err) {
    TRunTotals totals;
    bool shown = false;
    TNameEntry entry = first;
    do {
        errno = 0;  // so that a failed write's reason is the one left
        const TFileOutcome outcome =
            ReportFile(entry, options, several, shown && Separated(options), out, err);
        shown = shown || outcome.Shown;
        Count(totals, outcome);
        if (!out) {  // the rest would be lost as well
            totals.WriteFailed = true;
            break;
        }
    } while (names.Next(entry));
    return totals;
}

struct TItem {
    TNameEntry Entry;
    std::ostringstream Out, Err;
    TFileOutcome Outcome;
    TSearchProgress Progress;
    bool Started = false;
    std::chrono::steady_clock::time_point Start;
    bool Done = false;
};

class TParallelRun {
public:
    TParallelRun(TNameList& names, const TReportOptions& options, bool several, std::ostream& out, std::ostream& err)
        : Names_(names), Options_(options), Several_(several), Out_(out), Err_(err) {}

    TRunTotals Run(const TNameEntry& first) {
        const auto jobs = static_cast<std::size_t>(Options_.Jobs);
        const std::size_t window = 4 * jobs;  // files in flight: enough to keep every job busy
        std::vector<std::thread> workers;
        Add(first);
        bool more = true;
        try {
            for (std::size_t i = 0; i < jobs; ++i) workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (workers.empty()) throw;  // no thread at all: the caller runs one at a time
        }
        bool shown = false;
        for (;;) {
            while (more && Window_.size() < window) {
                TNameEntry entry;
                more = Names_.Next(entry);
                if (more) Add(std::move(entry));
            }
            if (Window_.empty()) break;
            TItem& head = *Window_.front();
            Await(head);
            const std::string text = head.Out.str();
            if (!text.empty() && shown && Separated(Options_)) Out_ << '\n';
            shown = shown || head.Outcome.Shown;
            errno = 0;
            Out_ << text;
            Err_ << head.Err.str();
            Count(Totals_, head.Outcome);
            {
                std::lock_guard lock(Mutex_);
                Window_.pop_front();
            }
            if (!Out_) {
                Totals_.WriteFailed = true;
                break;
            }
        }
        Stop();
        for (std::thread& worker : workers) worker.join();
        return Totals_;
    }

private:
    // Waits for the file whose output is next. Only this thread writes to the terminal, so
    // the progress line of its long search can stand while the jobs write their output
    // into memory.
    void Await(TItem& head) {
        bool shown = false;
        std::unique_lock lock(Mutex_);
        while (!Changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return head.Done; })) {
            if (!Options_.Progress || !head.Started) continue;
            const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - head.Start;
            if (ran < std::chrono::seconds(1)) continue;
            ShowProgressLine(ProgressLineText(head.Entry.Name, head.Progress.Searched(), head.Progress.Total(), ran.count()));
            shown = true;
        }
        if (shown) ShowProgressLine("");
    }

    void Add(TNameEntry entry) {
        auto item = std::make_unique<TItem>();
        item->Entry = std::move(entry);
        std::lock_guard lock(Mutex_);
        Todo_.push_back(item.get());
        Window_.push_back(std::move(item));
        Changed_.notify_all();
    }

    void Work() {
        for (;;) {
            TItem* item = nullptr;
            {
                std::unique_lock lock(Mutex_);
                Changed_.wait(lock, [&] { return Stopped_ || !Todo_.empty(); });
                if (Stopped_) return;
                item = Todo_.front();
                Todo_.pop_front();
                item->Started = true;
                item->Start = std::chrono::steady_clock::now();
            }
            item->Outcome = ReportFile(item->Entry, Options_, Several_, false, item->Out, item->Err, &item->Progress);
            std::lock_guard lock(Mutex_);
            item->Done = true;
            Changed_.notify_all();
        }
    }

    // Every search under way ends between two pieces, and no file is started.
    void Stop() {
        std::lock_guard lock(Mutex_);
        Stopped_ = true;
        for (const auto& item : Window_) item->Progress.Cancel();
        Changed_.notify_all();
    }

    TNameList& Names_;
    const TReportOptions& Options_;
    bool Several_;
    std::ostream& Out_;
    std::ostream& Err_;
    TRunTotals Totals_;
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::deque<std::unique_ptr<TItem>> Window_;  // in input order; the front is written next
    std::deque<TItem*> Todo_;
    bool Stopped_ = false;
};

}  // namespace

TRunTotals RunInOrder(const TNameEntry& first, TNameList& names, const TReportOptions& options, bool several,
                      std::ostream& out, std::ostream& err) {
    // One at a time when there is one job or one file: its output goes out as it is made,
    // in flat memory whatever its size, with the progress line of a long search.
    if (options.Jobs <= 1 || !several) return OneAtATime(first, names, options, several, out, err);
    return TParallelRun(names, options, several, out, err).Run(first);
}

}  // namespace sondrel
