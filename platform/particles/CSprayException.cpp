/*
 * Keeps the failure text by value and gives the same characters through both accessors, so reading
 * it never throws.
 */
#include "platform/particles/CSprayException.h"

#include <utility>

namespace SprayParticles {

CSprayException::CSprayException(std::string message) : message(std::move(message)) {}

const char* CSprayException::GetExceptionMessage() const noexcept
{
    return message.c_str();
}

const char* CSprayException::what() const noexcept
{
    return message.c_str();
}

} // namespace SprayParticles
