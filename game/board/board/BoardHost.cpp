/*
 * Default answers that use the string table and the log.
 */
#include "game/board/board/BoardHost.h"

#include "engine/system/KLog.h"
#include "framework/resources/ResourceAccess.h"

std::wstring BoardHost::GetText(const std::string& id)
{
    return Vela::GetStringById(id);
}

void BoardHost::Log(const std::string& line)
{
    // Passed as an argument, so a '%' in the line stays plain text.
    logMessage("%s", line.c_str());
}
