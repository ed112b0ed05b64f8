#pragma once

#include "engine/graphics/KDeviceObjectList.h"
#include "platform/d3d/D3DTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

// Room for a render target when video memory runs out: pictures that can be
// loaded again from their files are freed one by one from the head of the
// list, retrying the target's creation after each, until it no longer fails
// for lack of memory; then the freed pictures are loaded again (managed
// textures are paged in by the device when drawn). Returns the last result
// of `create` (OUTOFVIDEOMEMORY when nothing could be freed) and the number
// of pictures freed.
//
// Picture offers isRenderTargetPicture(), hasKeptFileName(), freePicture()
// and reloadPicture().
template <class Picture>
int32_t flushPicturesForRenderTarget(KDeviceObjectList<Picture>& pictures, const std::function<int32_t()>& create,
                                     int* flushed)
{
    int32_t result = platform::d3d::D3DERR_OUTOFVIDEOMEMORY;
    std::vector<Picture*> freed;
    pictures.forEach([&](Picture* picture) {
        if (result != platform::d3d::D3DERR_OUTOFVIDEOMEMORY || picture->isRenderTargetPicture()
            || !picture->hasKeptFileName())
            return;
        picture->freePicture();
        freed.push_back(picture);
        result = create();
    });
    // Only the pictures freed above are loaded again; others are left alone.
    pictures.forEach([&](Picture* picture) {
        for (Picture* f : freed)
            if (f == picture)
                picture->reloadPicture();
    });
    *flushed = int(freed.size());
    return result;
}
