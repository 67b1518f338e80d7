#include "help/HelpPages.h"

#include <QtGlobal>

// The pages live in a static library; registering them here keeps the linker from dropping them.
// (Outside any namespace: the macro declares the resource's global registration function.)
static bool registerHelpPages()
{
    Q_INIT_RESOURCE(help);
    return true;
}

QString help_pages::folder()
{
    static const bool registered = registerHelpPages();
    Q_UNUSED(registered);
    return QStringLiteral(":/help");
}
