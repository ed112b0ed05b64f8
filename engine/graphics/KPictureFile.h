#pragma once

class KImage;

// Encodes an image in `imageFormat` (quality 94) and writes it whole to
// `path`. False when either fails, logged with the back end's prefix and the
// operation: "<prefix>: failed to encode image in format <n> for <operation>"
// or "<prefix>: cannot write <path> for <operation>, ERROR".
bool writePictureFile(KImage& image, int imageFormat, const char* path, const char* prefix, const char* operation);
