#include "engine/RecoveryWriter.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/FileStore.h"
#include "engine/ShowExtras.h"
#include "engine/ShowFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <ctime>

struct RecoveryWriter::Job {
    QString folder;
    RecoveryMarker previous; // what the marker on disk says now
    RecoveryMarker next;     // the new marker, without its copies yet
    bool show = false;
    QByteArray showBytes;
    ShowExtras extras; // the show's additions, written beside its copy
    bool patch = false;
    QByteArray patchBytes;
    QDateTime time;
};

struct RecoveryWriter::Result {
    RecoveryMarker marker;
    QString error;
};

RecoveryWriter::RecoveryWriter(Console& console, QString folder, Sources sources, QObject* parent)
    : QObject(parent), console_(console), folder_(std::move(folder)), sources_(std::move(sources))
{
    marker_.pid = QCoreApplication::applicationPid();
    marker_.processStart = recovery_files::processStart(marker_.pid);
    timer_.setSingleShot(true);
    sliceTimer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RecoveryWriter::startPass);
    connect(&sliceTimer_, &QTimer::timeout, this, &RecoveryWriter::slice);

    // An edit sets a change mark; a load or a save clears it, and the copy goes soon after.
    const auto marked = [this](bool changed) {
        edited();
        if (changed)
            lastEdit_ = QDateTime::currentDateTime();
        schedule(changed ? delayMs_ : 0);
    };
    connect(&console_, &Console::showChangeMarked, this, marked);
    connect(&console_, &Console::patchChangeMarked, this, marked);
    // Anything the copy holds may change without a mark (a load): a pass under way starts again.
    const CueTable& table = console_.cueTable();
    connect(&table, &CueTable::cellChanged, this, &RecoveryWriter::edited);
    connect(&table, &CueTable::resetDone, this, &RecoveryWriter::edited);
    connect(&table, &CueTable::reordered, this, &RecoveryWriter::edited);
    connect(&console_, &Console::labelChanged, this, &RecoveryWriter::edited);
    connect(&console_, &Console::kindChanged, this, &RecoveryWriter::edited);
    connect(&console_, &Console::channelCountChanged, this, &RecoveryWriter::edited);
    // A cue recorded or deleted is copied at once.
    for (auto signal : {&CueTable::rowInserted, &CueTable::rowRemoved, &CueTable::rowCellsChanged})
        connect(&table, signal, this, [this] {
            edited();
            schedule(0);
        });
}

RecoveryWriter::~RecoveryWriter()
{
    joinWriter();
}

void RecoveryWriter::joinWriter()
{
    if (writer_.joinable())
        writer_.join();
}

void RecoveryWriter::begin()
{
    // Written on the writer's thread: the start-up does not wait on the disk.
    auto job = std::make_shared<Job>();
    job->folder = folder_;
    job->previous = marker_;
    job->next = marker_;
    passGeneration_ = generation_;
    hand(std::move(job));
}

void RecoveryWriter::edited()
{
    ++generation_;
}

void RecoveryWriter::schedule(int ms)
{
    if (slicing_ || writing_) {
        // Kept for the end of the pass under way.
        requestedMs_ = requestedMs_ < 0 ? ms : std::min(requestedMs_, ms);
        return;
    }
    if (timer_.isActive() && timer_.remainingTime() <= ms)
        return;
    timer_.start(ms);
}

namespace {
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Notes how long a piece of window-thread work took (wall time, and the thread's own CPU time,
// which a busy machine does not stretch), into the longest so far.
struct StepClock {
    StepClock(qint64& longest, qint64& longestCpu)
        : longest_(longest), longestCpu_(longestCpu), cpu_(threadCpuNs())
    {
        clock_.start();
    }
    ~StepClock()
    {
        longest_ = std::max(longest_, clock_.nsecsElapsed());
        longestCpu_ = std::max(longestCpu_, threadCpuNs() - cpu_);
    }
    qint64& longest_;
    qint64& longestCpu_;
    qint64 cpu_;
    QElapsedTimer clock_;
};
} // namespace

void RecoveryWriter::startPass()
{
    const StepClock step(longestStepNs_, longestStepCpuNs_);
    if (slicing_ || writing_)
        return;
    passGeneration_ = generation_;
    auto job = std::make_shared<Job>();
    job->folder = folder_;
    job->previous = marker_;
    job->next = marker_;
    job->next.showPath = console_.currentShow;
    job->next.patchFile = console_.patchFile;
    job->next.patchPath = sources_.patchPath ? sources_.patchPath() : console_.patchFile;
    job->time = lastEdit_.isValid() ? lastEdit_ : QDateTime::currentDateTime();
    job->show = console_.showChanged;
    job->extras = ShowExtras::of(console_);
    job->patch = console_.patchChanged;
    if (job->patch && sources_.patchBytes)
        job->patchBytes = sources_.patchBytes();
    if (!job->show && !job->patch && marker_.showCopy.isEmpty() && marker_.patchCopy.isEmpty())
        return; // nothing unsaved and no copy to take away
    job_ = std::move(job);
    if (job_->show) {
        slicing_ = true;
        slices_ =
            std::make_unique<ShowFileSlices>(console_, sources_.dateText ? sources_.dateText() : QString());
        slice();
    } else {
        hand(std::move(job_));
    }
}

void RecoveryWriter::slice()
{
    if (generation_ != passGeneration_) {
        // The show changed between two slices: the bytes so far are of another show.
        slices_.reset();
        job_.reset();
        slicing_ = false;
        requestedMs_ = -1;
        timer_.start(0);
        return;
    }
    const StepClock step(longestStepNs_, longestStepCpuNs_);
    bool done = false;
    while (!done && step.clock_.nsecsElapsed() < kSliceNs)
        done = slices_->step(8);
    if (!done) {
        sliceTimer_.start(0);
        return;
    }
    job_->showBytes = slices_->take();
    slices_.reset();
    slicing_ = false;
    hand(std::move(job_));
}

void RecoveryWriter::hand(std::shared_ptr<Job> job)
{
    joinWriter();
    writing_ = true;
    writer_ = std::thread([this, job = std::move(job)] {
        const Result result = write(*job);
        QMetaObject::invokeMethod(
            this, [this, result] { written(result.marker, result.error); }, Qt::QueuedConnection);
    });
}

RecoveryWriter::Result RecoveryWriter::write(const Job& job)
{
    Result result;
    RecoveryMarker& m = result.marker;
    m = job.next;
    QDir().mkpath(job.folder);
    const QDir folder(job.folder);
    const QString showName = recovery_files::copyName(m.pid, m.showPath, QStringLiteral("shw"));
    const QString patchName = recovery_files::copyName(
        m.pid, m.patchPath.isEmpty() ? m.patchFile : m.patchPath, QStringLiteral("patch"));
    m.showCopy = job.show ? showName : QString();
    m.showTime = job.show ? job.time : QDateTime();
    m.patchCopy = job.patch ? patchName : QString();
    m.patchTime = job.patch ? job.time : QDateTime();
    // The marker names a copy before the copy is written: a console killed in between leaves a
    // marker whose copy is the one before (or none), never a copy that no marker names.
    const QString markerPath = recovery_files::markerPath(job.folder, m.pid);
    QString reason;
    if (!file_store::saveAtomically(markerPath, m.toText(), reason))
        result.error = QStringLiteral("%1: %2").arg(markerPath, reason);
    bool fellBack = false;
    const auto copy = [&](bool changed, const QString& name, const QByteArray& bytes, const QString& oldCopy,
                          const QDateTime& oldTime, QString& copyName, QDateTime& time) {
        if (!changed || file_store::saveAtomically(folder.filePath(name), bytes, reason))
            return;
        result.error = QStringLiteral("%1: %2").arg(folder.filePath(name), reason);
        copyName = oldCopy; // the older copy, if any, is still better than none
        time = oldTime;
        fellBack = true;
    };
    copy(job.show, showName, job.showBytes, job.previous.showCopy, job.previous.showTime, m.showCopy,
         m.showTime);
    // The copy's companion beside it, as a save puts the show's beside the show.
    if (job.show && m.showCopy == showName &&
        !job.extras.save(folder.filePath(showName), job.showBytes, reason))
        result.error = QStringLiteral("%1: %2").arg(ShowExtras::pathFor(folder.filePath(showName)), reason);
    copy(job.patch, patchName, job.patchBytes, job.previous.patchCopy, job.previous.patchTime, m.patchCopy,
         m.patchTime);
    if (fellBack)
        file_store::saveAtomically(markerPath, m.toText(), reason);
    // Copies the marker no longer names go only once the new marker is in place.
    for (const QString& old : {job.previous.showCopy, job.previous.patchCopy})
        if (!old.isEmpty() && old != m.showCopy && old != m.patchCopy) {
            QFile::remove(folder.filePath(old));
            QFile::remove(ShowExtras::pathFor(folder.filePath(old)));
        }
    return result;
}

void RecoveryWriter::written(const RecoveryMarker& marker, const QString& error)
{
    const StepClock step(longestStepNs_, longestStepCpuNs_);
    joinWriter();
    writing_ = false;
    marker_ = marker;
    if (error.isEmpty()) {
        failureReported_ = false;
    } else if (!failureReported_) {
        failureReported_ = true;
        emit writeFailed(error);
    }
    // Edits made while the pass ran are copied by the next one.
    const int requested = std::exchange(requestedMs_, -1);
    if (requested >= 0)
        schedule(requested);
    else if (generation_ != passGeneration_)
        schedule(console_.showChanged || console_.patchChanged ? delayMs_ : 0);
    emit passDone();
}

void RecoveryWriter::stopPasses()
{
    timer_.stop();
    sliceTimer_.stop();
    slices_.reset();
    job_.reset();
    slicing_ = false;
    joinWriter();
    // A finished write's result waits in the event queue: take the marker it wrote.
    if (writing_)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    writing_ = false;
    requestedMs_ = -1;
    timer_.stop();
}

std::pair<QString, QString> RecoveryWriter::writeNow()
{
    stopPasses();
    Job job;
    job.folder = folder_;
    job.previous = marker_;
    job.next = marker_;
    job.next.showPath = console_.currentShow;
    job.next.patchFile = console_.patchFile;
    job.next.patchPath = sources_.patchPath ? sources_.patchPath() : console_.patchFile;
    job.time = lastEdit_.isValid() ? lastEdit_ : QDateTime::currentDateTime();
    job.show = console_.showChanged;
    job.extras = ShowExtras::of(console_);
    job.patch = console_.patchChanged;
    if (job.show)
        job.showBytes = ShowFile::format(console_, sources_.dateText ? sources_.dateText() : QString());
    if (job.patch && sources_.patchBytes)
        job.patchBytes = sources_.patchBytes();
    const Result result = write(job);
    marker_ = result.marker;
    const QDir folder(folder_);
    return {job.show && !marker_.showCopy.isEmpty() ? folder.filePath(marker_.showCopy) : QString(),
            job.patch && !marker_.patchCopy.isEmpty() ? folder.filePath(marker_.patchCopy) : QString()};
}

void RecoveryWriter::end(bool keepCopies)
{
    stopPasses();
    if (keepCopies && !(marker_.showCopy.isEmpty() && marker_.patchCopy.isEmpty()))
        return;
    const QDir folder(folder_);
    for (const QString& copy : {marker_.showCopy, marker_.patchCopy})
        if (!copy.isEmpty()) {
            QFile::remove(folder.filePath(copy));
            QFile::remove(ShowExtras::pathFor(folder.filePath(copy)));
        }
    QFile::remove(recovery_files::markerPath(folder_, marker_.pid));
    marker_.showCopy.clear();
    marker_.patchCopy.clear();
}
