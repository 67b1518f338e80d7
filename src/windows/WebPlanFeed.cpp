#include "windows/WebPlanFeed.h"

#include "engine/StagePlan.h"
#include "plan/PlanPicture.h"
#include "plan/PlanPictureForWeb.h"
#include "webremote/WebPlan.h"

#include <QFileInfo>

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
    if (path.isEmpty())
        return picture_;
    // Read within the plan picture's own bounds on size and pixels; a picture that cannot be read
    // leaves the page's plain background (the plan window at the desk says why).
    const PlanPicture read = PlanPicture::load(path);
    QByteArray url = plan_picture_for_web::dataUrl(read.image());
    if (!url.isEmpty())
        picture_ = std::make_shared<const QByteArray>(std::move(url));
    return picture_;
}
