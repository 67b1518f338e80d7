#pragma once

#include "platform/web/InputAllowance.h"

#include <chrono>

// The web remote server's limits that a test may want shorter or smaller than a show needs.
struct WebServerLimits {
    // From accept, a request head must have come in full and its answer gone out (a WebSocket
    // must have been upgraded) within this, or the connection is cut.
    std::chrono::milliseconds request{10000};
    // A WebSocket the console closes that does not answer the close is cut after this.
    std::chrono::milliseconds closeWait{2000};
    // Until the console admits it: a page's hello or pairing code and little else.
    InputAllowance::Rate notAdmitted{4 * 1024, 16 * 1024, 10, 20};
    // An admitted device: the page sends up to 50 messages a second of under 100 bytes each.
    InputAllowance::Rate admitted{64 * 1024, 128 * 1024, 200, 200};
};
