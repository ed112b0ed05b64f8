/*
 * Installs itself as media host and puts the earlier one back, so nested instances must end in
 * reverse order.
 */
#include "tools/contentcheck/FatalAsException.h"

FatalAsException::FatalAsException() : previous(Vela::GetMediaHost())
{
    Vela::SetMediaHost(this);
}

FatalAsException::~FatalAsException()
{
    Vela::SetMediaHost(previous);
}

void FatalAsException::ShowFatalError(const std::string& text)
{
    throw ContentFatal(text);
}
