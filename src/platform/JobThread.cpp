#include "platform/JobThread.h"

#include <QMetaObject>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

JobThread::JobThread() : thread_([this] { run(); }) {}

JobThread::~JobThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Ends still queued for receiver_ are dropped with it.
}

void JobThread::post(Work work, Finished finished)
{
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(work), std::move(finished)});
    }
    wake_.notify_one();
}

void JobThread::run()
{
#ifdef __linux__
    // Where the two compete for a processor, the window thread (fades, output) goes first.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), kNiceness);
#endif
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping, and every job posted has run
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        const bool ok = job.work ? job.work() : false;
        job.work = nullptr; // what the job held goes now, on this thread
        QMetaObject::invokeMethod(
            &receiver_,
            [this, ok, finished = std::move(job.finished)] {
                --pending_;
                if (finished)
                    finished(ok);
            },
            Qt::QueuedConnection);
    }
}
