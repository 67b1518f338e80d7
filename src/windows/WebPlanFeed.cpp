#include "windows/WebPlanFeed.h"

#include "engine/StagePlan.h"
#include "plan/PlanPicture.h"
#include "plan/PlanPictureForWeb.h"
#include "webremote/WebPlan.h"

#include <QFileInfo>
#include <QThread>

WebPlanFeed::WebPlanFeed(const StagePlan& plan, QObject* parent) : QObject(parent), plan_(plan) {}

WebPlanFeed::~WebPlanFeed()
{
    if (worker_) {
        worker_->disconnect(this);
        worker_->wait();
        delete worker_;
    }
}

std::shared_ptr<const QByteArray> WebPlanFeed::geometry(int channels)
{
    if (!geometryStale_ && channels == channels_ && geometry_)
        return geometry_;
    geometryStale_ = false;
    channels_ = channels;
    QByteArray now = web_plan::geometry(plan_, channels);
    if (!geometry_ || *geometry_ != now)
        geometry_ = std::make_shared<const QByteArray>(std::move(now));
    return geometry_;
}

std::shared_ptr<const QByteArray> WebPlanFeed::picture()
{
    if (!pictureStale_)
        return picture_;
    pictureStale_ = false;
    const QString path = plan_.picture();
    const QFileInfo file(path);
    const qint64 size = path.isEmpty() ? -1 : file.size();
    const QDateTime time = path.isEmpty() ? QDateTime() : file.lastModified();
    if (path == picturePath_ && size == pictureSize_ && time == pictureTime_)
        return picture_;
    picturePath_ = path;
    pictureSize_ = size;
    pictureTime_ = time;
    picture_.reset();
    if (!path.isEmpty())
        encode(path);
    return picture_;
}

// Read within the plan picture's own bounds on size and pixels; a picture that cannot be read
// leaves the page's plain background (the plan window at the desk says why).
void WebPlanFeed::encode(const QString& path)
{
    if (worker_) {
        again_ = true; // the file asked for now is read once the worker is done
        return;
    }
    auto job = std::make_shared<Job>();
    job->path = path;
    job_ = job;
    worker_ = QThread::create(
        [job] { job->url = plan_picture_for_web::dataUrl(PlanPicture::load(job->path).image()); });
    connect(worker_, &QThread::finished, this, &WebPlanFeed::encoded);
    worker_->start(QThread::LowPriority);
}

void WebPlanFeed::encoded()
{
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
    if (std::exchange(again_, false) || job->path != picturePath_) {
        if (!picturePath_.isEmpty())
            encode(picturePath_);
        return;
    }
    if (!job->url.isEmpty())
        picture_ = std::make_shared<const QByteArray>(std::move(job->url));
    emit pictureReady();
}
