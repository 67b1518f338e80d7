#pragma once

#include "engine/RecoveryMarker.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <thread>

class Console;
class ShowFileSlices;

// Keeps recovery copies of the show and the patch while they have unsaved changes, in the
// recovery folder (never over the files themselves), with this process's running-marker naming
// them. A copy is written a few seconds after an edit, and at once after a cue is recorded or
// deleted. The show is laid out on the window thread in slices of about a millisecond (watching
// for edits in between, which start it again), and the file is written on a thread of its own,
// so a fade runs on while a large show is copied. A saved show or patch loses its copy.
class RecoveryWriter : public QObject {
    Q_OBJECT
public:
    struct Sources {
        std::function<QByteArray()> patchBytes; // the patch file as Save would write it
        std::function<QString()> patchPath;     // the file the show's patch name stands for
        std::function<QString()> dateText;      // the date stamp of a saved show
    };

    static constexpr int kDelayMs = 3000;
    static constexpr qint64 kSliceNs = 1000000;

    RecoveryWriter(Console& console, QString folder, Sources sources, QObject* parent = nullptr);
    ~RecoveryWriter() override;

    void setDelayMs(int ms) { delayMs_ = ms; }
    const QString& folder() const { return folder_; }

    // Writes this process's marker (and creates the folder), on the writer's thread; a failure is
    // told by writeFailed, and copies are tried all the same.
    void begin();
    // Writes copies of what is unsaved now, on this thread, without waiting for a pass (the console
    // is ending on a signal). The copies' paths (show, patch), empty for what has no changes or
    // could not be written.
    std::pair<QString, QString> writeNow();
    // The console ends: waits for a copy being written, then removes the copies and the marker,
    // unless `keepCopies` and a copy exists (the marker then stays to offer it at the next start).
    void end(bool keepCopies);

    // A pass is scheduled or running.
    bool busy() const { return timer_.isActive() || slicing_ || writing_; }
    const RecoveryMarker& marker() const { return marker_; }
    // Longest stretch of window-thread time one step of a pass took, since the last reset.
    qint64 longestStepNs() const { return longestStepNs_; }
    // The same in the window thread's own CPU time.
    qint64 longestStepCpuNs() const { return longestStepCpuNs_; }

signals:
    // A pass ended: the copies on disk now hold what was unsaved when it began.
    void passDone();
    // Copies could not be written (said once until a pass succeeds again).
    void writeFailed(const QString& reason);

private:
    struct Job;
    struct Result;
    void edited();
    void schedule(int ms);
    void startPass();
    void slice();
    void hand(std::shared_ptr<Job> job);
    void written(const RecoveryMarker& marker, const QString& error);
    static Result write(const Job& job);
    void joinWriter();
    void stopPasses();

    Console& console_;
    QString folder_;
    Sources sources_;
    RecoveryMarker marker_;
    QTimer timer_;
    QTimer sliceTimer_;
    int delayMs_ = kDelayMs;
    int requestedMs_ = -1; // a pass asked for while one runs
    quint64 generation_ = 0;
    quint64 passGeneration_ = 0;
    QDateTime lastEdit_;
    std::unique_ptr<ShowFileSlices> slices_;
    std::shared_ptr<Job> job_;
    std::thread writer_;
    bool slicing_ = false;
    bool writing_ = false;
    bool failureReported_ = false;
    qint64 longestStepNs_ = 0;
    qint64 longestStepCpuNs_ = 0;
};
