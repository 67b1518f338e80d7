#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

class StagePlan;

// The stage plan as the web remote sends it: its geometry and its picture, each made again only
// when the plan changed (and the picture only when the plan names another file or the file itself
// changed), and shared by every state read until then, so that the hub sends them to each device
// once. Nothing a device sends reaches this: the only file it reads is the one the plan names.
class WebPlanFeed {
public:
    explicit WebPlanFeed(const StagePlan& plan) : plan_(plan) {}

    // The console's plan changed (an edit, an undo, a show load): look again when next asked.
    void planChanged()
    {
        geometryStale_ = true;
        pictureStale_ = true;
    }
    // The geometry for channels 1..channels; the same object while it reads the same.
    std::shared_ptr<const QByteArray> geometry(int channels);
    // The picture as a data: URL, or null when there is none or it cannot be read (a plain
    // background on the page).
    std::shared_ptr<const QByteArray> picture();

private:
    const StagePlan& plan_;
    bool geometryStale_ = true;
    bool pictureStale_ = true;
    int channels_ = -1;
    std::shared_ptr<const QByteArray> geometry_;
    std::shared_ptr<const QByteArray> picture_;
    QString picturePath_; // the file, its size and its time when it was read
    qint64 pictureSize_ = -1;
    QDateTime pictureTime_;
};
