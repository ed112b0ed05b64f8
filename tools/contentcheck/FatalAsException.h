#pragma once

#include "framework/media/MediaHost.h"

#include <stdexcept>
#include <string>

// The game ends the process over content it cannot go on with. While one of
// these is alive that end becomes a ContentFatal exception instead, so a
// check can report the fault and go on with the rest of the content. The
// process's earlier host comes back when it goes.
class FatalAsException : public Vela::MediaHost {
public:
    struct ContentFatal : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    FatalAsException();
    ~FatalAsException() override;
    FatalAsException(const FatalAsException&) = delete;
    FatalAsException& operator=(const FatalAsException&) = delete;

    // Throws ContentFatal carrying the text.
    void ShowFatalError(const std::string& text) override;

private:
    Vela::MediaHost* previous;
};
