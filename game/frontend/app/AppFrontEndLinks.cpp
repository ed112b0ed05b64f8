/*
 * Gives the menus their way to the application: the object installs itself when made and forwards
 * each call to GameApp.
 */
#include "game/frontend/app/AppFrontEndLinks.h"

#include "game/frontend/GameApp.h"

AppFrontEndLinks::AppFrontEndLinks(GameApp& app) : app(app)
{
    Install(this);
}

AppFrontEndLinks::~AppFrontEndLinks()
{
    // Links installed later by another object are left in place.
    if (Installed() == this)
        Install(nullptr);
}

ProfileManager* AppFrontEndLinks::GetProfiles()
{
    return app.GetProfileManager();
}

void AppFrontEndLinks::SwitchCheatsOn()
{
    app.SetCheatsOn();
}

bool AppFrontEndLinks::IsCheatsOn()
{
    return app.IsCheatsOn();
}

counted::ptr<LevelDescription> AppFrontEndLinks::GetLevelDescription()
{
    return app.GetLevelDescriptionPtr();
}

void AppFrontEndLinks::UseCustomCursorImages()
{
    app.SetCursorImages();
}
