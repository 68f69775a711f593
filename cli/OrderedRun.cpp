#include "cli/OrderedRun.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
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
        const TFileOutcome outcome = ReportFile(entry, options, several, shown && Separated(options), out, err);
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
    std::chrono::steady_clock::time_point Start;  // set before Started
    std::atomic<bool> Started{false};
    std::atomic<bool> Done{false};  // set once Out, Err and Outcome are final
};

class TParallelRun {
public:
    TParallelRun(TNameList& names, const TReportOptions& options, bool several, std::ostream& out, std::ostream& err)
        : Names_(names),
          Options_(options),
          Several_(several),
          Out_(out),
          Err_(err),
          Jobs_(static_cast<std::size_t>(options.Jobs)) {}

    TRunTotals Run(const TNameEntry& first) {
        // Files in flight: enough that each job takes several at a time and still has more
        // waiting, so that a hand-off, which costs system calls, serves several small files.
        const std::size_t window = 8 * Jobs_;
        std::vector<std::thread> workers;
        Window_.push_back(std::make_unique<TItem>());
        Window_.back()->Entry = first;
        Todo_.push_back(Window_.back().get());
        bool more = true;
        try {
            for (std::size_t i = 0; i < Jobs_; ++i) workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (workers.empty()) throw;  // no thread at all: the caller runs one at a time
        }
        bool shown = false;
        for (;;) {
            if (more && Window_.size() <= window / 2) more = Refill(window);
            if (Window_.empty()) break;
            TItem& head = *Window_.front();
            if (!head.Done) {
                WritePending();  // what is ready goes out while the writer waits
                if (!Out_) break;
                Await(head);
            }
            const std::string text = std::move(head.Out).str();
            if (!text.empty() && shown && Separated(Options_)) Pending_ += '\n';
            shown = shown || head.Outcome.Shown;
            Pending_ += text;
            const std::string errors = head.Err.str();
            if (!errors.empty() || Pending_.size() >= kWriteAt) WritePending();  // errors after what came before
            if (!Out_) break;  // the rest would be lost as well, and its errors are not said
            Err_ << errors;
            Count(Totals_, head.Outcome);
            Recycle(std::move(Window_.front()));
            Window_.pop_front();
        }
        WritePending();
        if (!Out_) Totals_.WriteFailed = true;
        Stop();
        for (std::thread& worker : workers) worker.join();
        return Totals_;
    }

private:
    // Names up to a full window, handed to the jobs a few at a time: a list read from a
    // pipe may be slow to come.
    bool Refill(std::size_t window) {
        std::vector<TItem*> added;
        bool more = true;
        while (more && Window_.size() < window) {
            TNameEntry entry;
            more = Names_.Next(entry);
            if (more) {
                Window_.push_back(TakeItem());
                Window_.back()->Entry = std::move(entry);
                added.push_back(Window_.back().get());
            }
            if (added.size() == kMostTaken || (!added.empty() && (!more || Window_.size() == window))) {
                std::lock_guard lock(Mutex_);
                Todo_.insert(Todo_.end(), added.begin(), added.end());
                if (Idle_ > 0) WorkReady_.notify_all();
                added.clear();
            }
        }
        return more;
    }

    // A file's streams are made once per slot of the window, not once per file: making a
    // stream costs more than a small file's chunk map.
    std::unique_ptr<TItem> TakeItem() {
        if (Spare_.empty()) return std::make_unique<TItem>();
        std::unique_ptr<TItem> item = std::move(Spare_.back());
        Spare_.pop_back();
        return item;
    }

    // Only once written: no job looks at a file after its Done.
    void Recycle(std::unique_ptr<TItem> item) {
        item->Out.str(std::string());
        item->Out.clear();
        item->Err.str(std::string());
        item->Err.clear();
        item->Outcome = TFileOutcome{};
        item->Progress.Begin(0);
        item->Started = false;
        item->Done = false;
        Spare_.push_back(std::move(item));
    }

    void WritePending() {
        if (Pending_.empty() || !Out_) return;
        errno = 0;  // so that a failed write's reason is the one left
        Out_.write(Pending_.data(), static_cast<std::streamsize>(Pending_.size()));
        Pending_.clear();
    }

    // Waits for the file whose output is next. Only this thread writes to the terminal, so
    // the progress line of its long search can stand while the jobs write their output
    // into memory.
    void Await(TItem& head) {
        bool shown = false;
        std::unique_lock lock(Mutex_);
        Awaited_ = &head;  // a job tells this thread only of this file's end
        while (!HeadDone_.wait_for(lock, std::chrono::milliseconds(100), [&] { return head.Done.load(); })) {
            if (!Options_.Progress || !head.Started) continue;
            const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - head.Start;
            if (ran < std::chrono::seconds(1)) continue;
            ShowProgressLine(
                ProgressLineText(head.Entry.Name, head.Progress.Searched(), head.Progress.Total(), ran.count()));
            shown = true;
        }
        Awaited_ = nullptr;
        lock.unlock();
        if (shown) ShowProgressLine("");
    }

    // Takes a run of files at a time: a share of what waits, so that the last files are
    // spread over the jobs one by one.
    void Work() {
        std::vector<TItem*> mine;
        for (;;) {
            mine.clear();
            {
                std::unique_lock lock(Mutex_);
                ++Idle_;
                WorkReady_.wait(lock, [&] { return Stopped_ || !Todo_.empty(); });
                --Idle_;
                if (Stopped_) return;
                const std::size_t take = std::clamp<std::size_t>(Todo_.size() / (2 * Jobs_), 1, kMostTaken);
                mine.assign(Todo_.begin(), Todo_.begin() + static_cast<std::ptrdiff_t>(take));
                Todo_.erase(Todo_.begin(), Todo_.begin() + static_cast<std::ptrdiff_t>(take));
            }
            const auto runStart = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < mine.size(); ++i) {
                if (Stopping_) break;  // the output failed: no file is started
                TItem* item = mine[i];
                item->Start = std::chrono::steady_clock::now();
                item->Started = true;
                item->Outcome = ReportFile(item->Entry, Options_, Several_, false, item->Out, item->Err,
                                           &item->Progress);
                item->Done = true;
                // The writer is woken once per run of small files, and after each file of a
                // run that takes long; it looks again by itself every 100 ms anyway.
                const bool wake = i + 1 == mine.size() || std::chrono::steady_clock::now() - runStart >= kWakeAfter;
                if (wake && Awaits(mine, i)) {
                    // Done before Awaited_ is read, and Awaited_ set before Done is read: one
                    // of the two threads sees the other's write. The lock orders the wake
                    // after the writer's wait has begun.
                    { std::lock_guard lock(Mutex_); }
                    HeadDone_.notify_one();
                }
            }
        }
    }

    // Whether the writer waits for one of the first done files of a run.
    bool Awaits(const std::vector<TItem*>& run, std::size_t done) const {
        const TItem* awaited = Awaited_.load();
        for (std::size_t i = 0; i <= done; ++i)
            if (run[i] == awaited) return true;
        return false;
    }

    // Every search under way ends between two pieces, and no file is started.
    void Stop() {
        Stopping_ = true;
        std::lock_guard lock(Mutex_);
        Stopped_ = true;
        for (const auto& item : Window_) item->Progress.Cancel();
        WorkReady_.notify_all();
    }

    static constexpr std::size_t kMostTaken = 4;
    static constexpr std::chrono::milliseconds kWakeAfter{2};
    static constexpr std::size_t kWriteAt = 64 * 1024;
    TNameList& Names_;
    const TReportOptions& Options_;
    bool Several_;
    std::ostream& Out_;
    std::ostream& Err_;
    std::size_t Jobs_;
    TRunTotals Totals_;
    std::string Pending_;                        // output not yet written: one write serves many small files
    std::deque<std::unique_ptr<TItem>> Window_;  // in input order; the front is written next; this thread's alone
    std::vector<std::unique_ptr<TItem>> Spare_;  // written files' items, to serve again; this thread's alone
    std::mutex Mutex_;
    std::condition_variable WorkReady_, HeadDone_;
    std::deque<TItem*> Todo_;  // under Mutex_, as are the two below
    std::size_t Idle_ = 0;
    bool Stopped_ = false;
    std::atomic<bool> Stopping_{false};
    std::atomic<TItem*> Awaited_{nullptr};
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
