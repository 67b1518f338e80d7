#include "engine/RecoveryWriter.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/FileStore.h"
#include "engine/ShowFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

struct RecoveryWriter::Job {
    QString folder;
    RecoveryMarker previous; // what the marker on disk says now
    RecoveryMarker next;     // the new marker, without its copies yet
    bool show = false;
    QByteArray showBytes;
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
    connect(&console_, &Console::channelCountChanged, this, &RecoveryWriter::edited);
    // A cue recorded or deleted is copied at once.
    for (auto signal : {&CueTable::rowInserted, &CueTable::rowRemoved, &CueTable::rowCellsChanged})
        connect(&table, signal, this, [this] {
            edited();
            schedule(0);
        });
}

RecoveryWriter::~RecoveryWriter() { joinWriter(); }

void RecoveryWriter::joinWriter()
{
    if (writer_.joinable())
        writer_.join();
}

bool RecoveryWriter::begin(QString* reason)
{
    QString why;
    const bool ok = QDir().mkpath(folder_) &&
                    file_store::saveAtomically(recovery_files::markerPath(folder_, marker_.pid), marker_.toText(), why);
    if (!ok && reason)
        *reason = why.isEmpty() ? QStringLiteral("cannot create the folder %1").arg(folder_) : why;
    return ok;
}

void RecoveryWriter::edited() { ++generation_; }

void RecoveryWriter::schedule(int ms)
{
    if (slicing_ || writing_)
        return; // the pass's end looks for edits it did not see and schedules again
    if (timer_.isActive() && timer_.remainingTime() <= ms)
        return;
    timer_.start(ms);
}

namespace {
// Notes how long a piece of window-thread work took, into the longest so far.
struct StepClock {
    explicit StepClock(qint64& longest) : longest_(longest) { clock_.start(); }
    ~StepClock() { longest_ = std::max(longest_, clock_.nsecsElapsed()); }
    qint64& longest_;
    QElapsedTimer clock_;
};
} // namespace

void RecoveryWriter::startPass()
{
    const StepClock step(longestStepNs_);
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
    job->patch = console_.patchChanged;
    if (job->patch && sources_.patchBytes)
        job->patchBytes = sources_.patchBytes();
    if (!job->show && !job->patch && marker_.showCopy.isEmpty() && marker_.patchCopy.isEmpty())
        return; // nothing unsaved and no copy to take away
    job_ = std::move(job);
    if (job_->show) {
        slicing_ = true;
        slices_ = std::make_unique<ShowFileSlices>(console_, sources_.dateText ? sources_.dateText() : QString());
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
        timer_.start(0);
        return;
    }
    const StepClock step(longestStepNs_);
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
    const auto copy = [&](bool changed, const QString& path, const char* extension, const QByteArray& bytes,
                          const QString& oldCopy, const QDateTime& oldTime, QString& name, QDateTime& time) {
        name.clear();
        time = QDateTime();
        if (!changed)
            return;
        const QString fresh = recovery_files::copyName(m.pid, path, QString::fromLatin1(extension));
        QString reason;
        if (file_store::saveAtomically(folder.filePath(fresh), bytes, reason)) {
            name = fresh;
            time = job.time;
        } else {
            result.error = QStringLiteral("%1: %2").arg(folder.filePath(fresh), reason);
            name = oldCopy; // the older copy, if any, is still better than none
            time = oldTime;
        }
    };
    copy(job.show, m.showPath, "shw", job.showBytes, job.previous.showCopy, job.previous.showTime, m.showCopy,
         m.showTime);
    copy(job.patch, m.patchPath.isEmpty() ? m.patchFile : m.patchPath, "patch", job.patchBytes,
         job.previous.patchCopy, job.previous.patchTime, m.patchCopy, m.patchTime);
    QString reason;
    if (!file_store::saveAtomically(recovery_files::markerPath(job.folder, m.pid), m.toText(), reason))
        result.error = reason;
    // Copies the marker no longer names go only once the new marker is in place.
    for (const QString& old : {job.previous.showCopy, job.previous.patchCopy})
        if (!old.isEmpty() && old != m.showCopy && old != m.patchCopy)
            QFile::remove(folder.filePath(old));
    return result;
}

void RecoveryWriter::written(const RecoveryMarker& marker, const QString& error)
{
    const StepClock step(longestStepNs_);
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
    if (generation_ != passGeneration_)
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
        if (!copy.isEmpty())
            QFile::remove(folder.filePath(copy));
    QFile::remove(recovery_files::markerPath(folder_, marker_.pid));
    marker_.showCopy.clear();
    marker_.patchCopy.clear();
}
