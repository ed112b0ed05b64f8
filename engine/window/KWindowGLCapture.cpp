/*
 * Reads the game area of the OpenGL back buffer into a top-down array of 32-bit pixels, and saves
 * that area as a picture. Saving runs through the same read without a filter, then scales the
 * result before it is encoded, so both paths share the row flip and the channel packing.
 */
#include "engine/window/KWindowGL.h"

#include "engine/graphics/KPictureFile.h"
#include "engine/image/KImage.h"

#include <vector>

uint32_t* KWindowGL::readGameArea(KPixelFilter filter)
{
    if (!renderingContext || actualWidth <= 0 || actualHeight <= 0)
        return nullptr;
    size_t rowBytes = static_cast<size_t>(actualWidth) * 3;
    std::vector<unsigned char> rows(rowBytes * static_cast<size_t>(actualHeight));
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // A context with a single buffer has no back buffer to select, so its read buffer stays as it
    // is.
    if (doubleBuffered)
        glReadBuffer(GL_BACK);
    // Rows are packed tight: a row of 3 x width bytes is not padded to 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(offsetX, offsetY, actualWidth, actualHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run from the bottom.
    auto* pixels = new uint32_t[static_cast<size_t>(actualWidth) * static_cast<size_t>(actualHeight)];
    for (int y = 0; y < actualHeight; y++) {
        unsigned char* source = rows.data() + rowBytes * static_cast<size_t>(actualHeight - 1 - y);
        uint32_t* target = pixels + static_cast<size_t>(y) * static_cast<size_t>(actualWidth);
        for (int x = 0; x < actualWidth; x++, source += 3) {
            if (filter)
                filter(x, y, &source[0], &source[1], &source[2]);
            // Red lands in the lowest byte: 255, 128, 0 becomes 0xFF0080FF.
            target[x] = source[0] | (source[1] << 8) | (source[2] << 16) | 0xFF000000u;
        }
    }
    return pixels;
}

bool KWindowGL::saveBackBuffer(const char* path, int imageFormat, int width, int height)
{
    uint32_t* pixels = path ? readGameArea(nullptr) : nullptr;
    if (!pixels)
        return false;
    KImage image;
    image.setImage(actualWidth, actualHeight, false, pixels);
    // A zero width or height means the window's own size, each judged separately, so an
    // aspect-corrected area is scaled back to it.
    image.resizeImage(width == 0 ? windowWidth : width, height == 0 ? windowHeight : height);
    return writePictureFile(image, imageFormat, path, "OpenGL", "saveBackBuffer");
}
