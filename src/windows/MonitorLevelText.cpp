#include "windows/MonitorLevelText.h"

#include "engine/Values.h"

QString monitorLevelText(int dmxValue, bool dmxValues)
{
    if (dmxValues)
        return QString::number(dmxValue);
    return QString::number(qint64(values::floorOf(dmxValue / 2.55)));
}
