#include "webremote/WebPage.h"

#include <QtGlobal>

// The page lives in a static library; registering it here keeps the linker from dropping it.
static bool registerWebPage()
{
    Q_INIT_RESOURCE(webremote);
    return true;
}

QString web_page::folder()
{
    static const bool registered = registerWebPage();
    Q_UNUSED(registered);
    return QStringLiteral(":/webremote");
}
