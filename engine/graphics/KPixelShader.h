#pragma once

#include "engine/system/KObjectListable.h"

// A pixel shader that replaces the fixed-function colour stage while it is
// set on the window. Each render back end has its own class.
class KPixelShader : public KObjectListable {
public:
    KPixelShader() = default;
    ~KPixelShader() override = default;
    KPixelShader(const KPixelShader&) = delete;
    KPixelShader& operator=(const KPixelShader&) = delete;
};
