#pragma once

class KBatch;
class KGraphic;

// What text faces draw through: the vertex batch they all share (room for
// 200 quads) and the page pictures of TrueType faces. Both are made on first
// need by the thread that draws, with the makers of the current renderer.
using KTextBatchMaker = KBatch* (*)();
using KTextPictureMaker = KGraphic* (*)();

// Installed by whoever chooses the renderer; null makers draw nothing.
void setTextRenderMakers(KTextBatchMaker makeBatch, KTextPictureMaker makePicture);

// The shared batch, made (and its buffer allocated) on the first call; null
// when no renderer can make one.
KBatch* getSharedTextBatch();
// A new picture of the current renderer, or null.
KGraphic* makeTextPagePicture();
// Deletes the shared batch; the next draw makes a new one.
void freeSharedTextBatch();
