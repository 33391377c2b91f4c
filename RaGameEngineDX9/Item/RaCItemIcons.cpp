/*
 * Passes icon references on to the icon texture table, asking for the table again on every call,
 * so one that appears later is used from then on.
 */
#include "RaCItemIcons.h"

#include "RaGameAPI.h"
#include "RaIIconTextureDB.h"

#include "KoLogger3.h"

void RaCItemIcons::Create(int kind, int itemType)
{
    if (HaveDB())
        GetIIconTexDB()->CreateIconTexture(kind, itemType, 0, 0);
}

void RaCItemIcons::Release(int kind, int itemType)
{
    if (HaveDB())
        GetIIconTexDB()->ReleaseIconTexture(kind, itemType, 0, 0);
}

bool RaCItemIcons::HaveDB()
{
    if (GetIIconTexDB())
        return true;
    if (!m_bMissingLogged)
    {
        // Nothing here resets the flag, so later calls stay silent.
        m_bMissingLogged = 1;
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Item icons: no icon texture DB, the items are kept without icons.\n");
    }
    return false;
}
