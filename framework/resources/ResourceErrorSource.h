#pragma once

#include "framework/resources/ResourceManagerException.h"

#include <string>

namespace Vela {

// A must-exist lookup does not know which content file asked for the id;
// the piece of work that read that file adds it to the message on the way
// up. The innermost one knows best, so a message naming a file keeps it.
// Call from the handler of the lookup's exception.
[[noreturn]] inline void ThrowNamingSourceFile(const ResourceManagerException& error, const std::wstring& file)
{
    static const std::wstring kNamedIn = L" (named in ";
    if (file.empty() || error.GetMessage().find(kNamedIn) != std::wstring::npos)
        throw error;
    throw ResourceManagerException(error.GetMessage() + kNamedIn + file + L")");
}

} // namespace Vela
