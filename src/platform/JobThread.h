#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs long jobs (laying out and sending a print job) one after another on a thread of its own, so
// that the thread that posts them (the window thread, which also runs the fades) is never held.
// Each job's end is reported on the posting thread's event loop, in posting order.
//
// A job must not touch widgets or console state: it works on data of its own, handed over whole.
// Destroying the JobThread waits for the jobs already posted (a file being written is finished,
// never cut off); their ends are then no longer reported.
class JobThread {
public:
    using Work = std::function<bool()>;
    using Finished = std::function<void(bool)>;

    // The jobs' thread runs at this niceness, below the window thread.
    static constexpr int kNiceness = 10;

    JobThread();
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Queues `work`; `finished` (may be empty) gets its result later on this object's thread.
    void post(Work work, Finished finished);
    // Jobs posted whose end has not been reported yet.
    int pending() const { return pending_; }

private:
    struct Job {
        Work work;
        Finished finished;
    };
    void run();

    QObject receiver_; // lives on the posting thread: ends are delivered through its event queue
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    int pending_ = 0; // posting thread only
    std::thread thread_;
};
