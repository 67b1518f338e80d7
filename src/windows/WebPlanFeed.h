#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

class QThread;
class StagePlan;

// The stage plan as the web remote sends it: its geometry and its picture, each made again only
// when the plan changed (and the picture only when the plan names another file or the file itself
// changed), and shared by every state read until then, so that the hub sends them to each device
// once. Nothing a device sends reaches this: the only file it reads is the one the plan names.
//
// Reading and re-encoding a large picture takes a few hundred milliseconds, longer than a fade
// tick: it is done on a thread of its own from the file's name, and pictureReady() says when it is
// there to be sent. Until then there is none (a plain background on the page).
class WebPlanFeed : public QObject {
    Q_OBJECT
public:
    explicit WebPlanFeed(const StagePlan& plan, QObject* parent = nullptr);
    ~WebPlanFeed() override;

    // The console's plan changed (an edit, an undo, a show load): look again when next asked.
    void planChanged()
    {
        geometryStale_ = true;
        pictureStale_ = true;
    }
    // The geometry for channels 1..channels; the same object while it reads the same.
    std::shared_ptr<const QByteArray> geometry(int channels);
    // The picture as a data: URL, or null while there is none, it cannot be read, or it is being
    // made.
    std::shared_ptr<const QByteArray> picture();

signals:
    // A picture asked for is made (or found unreadable): the next state read has it.
    void pictureReady();

private:
    void encode(const QString& path);
    void encoded();

    const StagePlan& plan_;
    bool geometryStale_ = true;
    bool pictureStale_ = true;
    int channels_ = -1;
    std::shared_ptr<const QByteArray> geometry_;
    std::shared_ptr<const QByteArray> picture_;
    QString picturePath_; // the file, its size and its time when it was last asked for
    qint64 pictureSize_ = -1;
    QDateTime pictureTime_;
    // The encoding under way: the file it reads, what it made, and the thread making it.
    struct Job {
        QString path;
        QByteArray url;
    };
    std::shared_ptr<Job> job_;
    QThread* worker_ = nullptr;
    bool again_ = false; // another file was asked for while the worker was busy
};
