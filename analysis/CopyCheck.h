#pragma once
// The check of a repaired copy: every byte taken from the original is where the plan put
// it, and the changed bytes are as planned. It follows the copy on a thread of its own, a
// piece behind, so that the pieces it reads are still in memory and the copy and the check
// share the time on two processors.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/RepairPlan.h"

namespace sondrel {

class TCopyCheck {
public:
    // source and temp are opened again by the check's thread; target names the copy in errors.
    TCopyCheck(const TRepairPlan& plan, std::string source, std::string temp, std::string target);
    // Stops the check where it is, if it has not ended.
    ~TCopyCheck();
    TCopyCheck(const TCopyCheck&) = delete;
    TCopyCheck& operator=(const TCopyCheck&) = delete;

    // The copy holds its first `bytes` bytes now. Throws what the check found, so that a
    // copy already known bad stops early.
    void Written(std::uint64_t bytes);
    // Bytes of the original checked so far; safe from any thread.
    std::uint64_t Checked() const { return Checked_.load(); }
    // Waits for the check of the whole copy, calling wait (which may throw) now and then;
    // throws what the check found.
    template <class F>
    void Finish(F&& wait) {
        std::unique_lock lock(Mutex_);
        while (!Ended_) {
            lock.unlock();
            wait();
            lock.lock();
            Changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return Ended_; });
        }
        lock.unlock();
        Join();
        if (Failure_) std::rethrow_exception(Failure_);
    }

private:
    void Run();
    // Blocks until the copy holds bytes up to end, or the check is stopped (false).
    bool WaitFor(std::uint64_t end);
    void Join();

    const TRepairPlan& Plan_;
    std::string Source_, Temp_, Target_;
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::uint64_t Written_ = 0;
    bool Stop_ = false;
    bool Ended_ = false;
    std::exception_ptr Failure_;
    std::atomic<std::uint64_t> Checked_{0};
    std::thread Thread_;
};

}  // namespace sondrel
