#pragma once

#include "engine/text/KTextFace.h"

#include <cstdint>

// The paragraph layout every text face shares: splits the text at '\n',
// wraps each paragraph inside the box, aligns and justifies the lines, then
// measures, draws or hit-tests them through the face's single-line
// operations.
class KTextParagraphLayout {
public:
    enum Operation : int32_t {
        Height = 0,
        Draw = 1,
        DrawClipped = 2,
        CharacterRect = 3,
        IndexAt = 4,
        WidestLine = 5,
    };

    struct Result {
        float bottom = 0;            // the last line's bottom (without line spacing)
        float widest = 0;            // WidestLine
        bool found = false;          // CharacterRect
        int32_t index = -1;          // IndexAt
        bool callbackResult = false; // DrawClipped: the cursor callback's last result
    };

    static Result run(KTextFace& face, KTextParagraph& paragraph, Operation operation);
};
