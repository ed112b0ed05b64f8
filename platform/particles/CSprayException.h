#pragma once

#include <exception>
#include <string>

namespace SprayParticles {

// What the particle library throws when an effect file cannot be loaded.
class CSprayException : public std::exception {
public:
    explicit CSprayException(std::string message);

    // The failure in words; valid while the exception lives.
    const char* GetExceptionMessage() const noexcept;
    const char* what() const noexcept override;

private:
    std::string message;
};

} // namespace SprayParticles
