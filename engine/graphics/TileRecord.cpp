/*
 * Finds where a tile list ends and checks its texture indices.
 */
#include "engine/graphics/TileRecord.h"

int countTileRecords(const TileRecord* records)
{
    if (!records)
        return 0;
    int count = 0;
    // The bound is tested first, so a 33rd record is never read.
    while (count < kMaxTileRecords && records[count].right > records[count].left)
        count++;
    return count;
}

bool tileTexturesInRange(const TileRecord* records, int count)
{
    for (int i = 0; i < count; i++)
        if (records[i].texture < 0 || records[i].texture >= kMaxPictureTextures)
            return false;
    return true;
}
