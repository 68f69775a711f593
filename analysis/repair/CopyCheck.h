#pragma once
// The check of a repaired copy: every byte taken from the original is where the plan put
// it, the changed bytes are as planned, and the copy is as long as planned. It runs on a
// thread of its own a bounded distance behind the copy, reading both files through the
// handles already open (on Windows no one else may open the copy), so that the pieces it
// reads are still in memory and the copy and the check share the time on two processors.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/repair/RepairPlan.h"

namespace sondrel {

class TFileStream;
class TNewFile;

// What the check reads: the original's bytes at an offset, and the copy's, and the copy's
// length; files, or bytes in memory for the fuzz target.
struct TCopyReaders {
    std::function<std::int32_t(std::uint64_t, void*, std::int32_t)> Original;
    std::function<std::int32_t(std::uint64_t, void*, std::int32_t)> Copy;
    std::function<std::uint64_t()> CopyLength;
};

class TCopyCheck {
public:
    // How far the copy may run ahead of the check before it waits for it.
    static constexpr std::uint64_t kLead = 64 * 1024 * 1024;

    // The plan, the original and the copy must outlive the check; target names the copy in
    // its failures.
    TCopyCheck(const TRepairPlan& plan, const TFileStream& original, const TNewFile& copy, std::string target);
    TCopyCheck(const TRepairPlan& plan, TCopyReaders readers, std::string target);
    // Stops the check where it is, if it has not ended: a copy stopped half way (a cancel,
    // a failure) is not waited for.
    ~TCopyCheck();
    TCopyCheck(const TCopyCheck&) = delete;
    TCopyCheck& operator=(const TCopyCheck&) = delete;

    // The copy holds its first `bytes` bytes now. Throws what the check found, so that a
    // copy already known bad stops early; then waits while the check is more than kLead
    // behind, calling poll (which may throw, ECancelled say) now and then.
    void Written(std::uint64_t bytes, const std::function<void()>& poll = {});
    // Bytes of the original checked so far; safe from any thread.
    std::uint64_t Checked() const { return Checked_.load(); }
    // Once the whole copy is written: waits for the check's end, calling poll now and then,
    // and throws what it found, or a copy longer or shorter than planned.
    void Finish(const std::function<void()>& poll = {});

private:
    void Run();
    void Check();
    // Blocks until the copy holds bytes up to end, or the check is stopped (false).
    bool WaitFor(std::uint64_t end);
    // Waits, calling poll every so often, until done says so.
    void WaitCalling(const std::function<void()>& poll, const std::function<bool()>& done);

    const TRepairPlan& Plan_;
    const TCopyReaders Read_;
    const std::string Target_;
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::uint64_t Written_ = 0;    // of the copy, front to back
    std::uint64_t CheckedTo_ = 0;  // offset in the copy up to which it is checked
    bool Waiting_ = false;         // the check waits for the copy
    bool Stop_ = false;
    bool Ended_ = false;
    std::exception_ptr Failure_;
    std::atomic<std::uint64_t> Checked_{0};
    std::thread Thread_;  // last: it starts once the rest is made
};

}  // namespace sondrel
