#include "windows/MonitorLevelText.h"

#include "engine/Values.h"

QString monitorLevelText(int dmxValue, bool dmxValues)
{
    return QString::number(dmxValues ? dmxValue : values::percentOfDmx(dmxValue));
}
