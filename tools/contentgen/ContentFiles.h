#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// File writers every part of the content generator shares, so that a picture
// or a sound comes out byte for byte the same whoever paints it. Each returns
// false when the file could not be written whole.

bool writeFile(const std::string& path, const uint8_t* bytes, size_t count);

// One picture, each pixel from the painter (engine words: red in the low
// byte), encoded in the engine's format given (K_IMAGE_PNG ...).
bool writeImage(const std::string& path, int32_t format, int width, int height,
                const std::function<uint32_t(int, int)>& paint);

// The pixels as they stand, width x height engine words, as PNG.
bool writePngPixels(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// Appends the low `bytes` bytes of value, least significant first.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes);

// A WAV file, 16-bit mono at 22050 Hz, of samples in -1..1 (clamped).
bool writeWav(const std::string& path, const std::vector<double>& samples);

// The same samples as Ogg Vorbis, mono at 22050 Hz, quality 0.1; the same
// samples give the same bytes.
bool writeOgg(const std::string& path, const std::vector<double>& samples);
