#pragma once

#include <QByteArray>

class StagePlan;

namespace web_plan {

// The plan as the page draws it, in plan units rounded to whole ones:
//   {"area":[w,h],"symbol":[w,h],"places":[x1,y1,x2,y2,...]}
// with the centre of every channel 1..channels (a channel never placed at its place in the default
// rows). "area" is the picture's, left out while the plan has none. About 10 bytes a channel: 5 KB
// for a universe.
QByteArray geometry(const StagePlan& plan, int channels);

} // namespace web_plan
