/*
 * Keeps the installed makers and the one batch shared by text drawing, which is made on first use
 * and again after it has been freed.
 */
#include "engine/text/KTextRendering.h"

#include "engine/graphics/KBatch.h"

namespace {
// Touched only by the thread that draws.
KTextBatchMaker batchMaker = nullptr;
KTextPictureMaker pictureMaker = nullptr;
KBatch* sharedBatch = nullptr;
constexpr int kSharedBatchQuads = 200;
} // namespace

void setTextRenderMakers(KTextBatchMaker makeBatch, KTextPictureMaker makePicture)
{
    batchMaker = makeBatch;
    pictureMaker = makePicture;
}

KBatch* getSharedTextBatch()
{
    if (!sharedBatch && batchMaker) {
        sharedBatch = batchMaker();
        // A batch without its buffer is deleted at once, so callers get null and the next call
        // tries again.
        if (sharedBatch && !sharedBatch->allocateBuffer(kSharedBatchQuads))
            freeSharedTextBatch();
    }
    return sharedBatch;
}

KGraphic* makeTextPagePicture()
{
    return pictureMaker ? pictureMaker() : nullptr;
}

void freeSharedTextBatch()
{
    if (sharedBatch)
        sharedBatch->freeBuffer();
    delete sharedBatch;
    sharedBatch = nullptr;
}
