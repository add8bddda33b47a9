#pragma once
// Pictures at the screen's DPI. The program declares itself DPI-aware, so Windows no longer
// scales its windows: the pictures, drawn for 96 DPI, must grow with the DPI as the text and the
// controls do, or they would shrink against them.
#include <cstdint>
#include <span>

inline constexpr int kDesignDpi = 96;

// A length of pixels at 96 DPI, at the given DPI, rounded as the controls' sizes are.
int ScaledPixels(int pixels, int dpi);

// Resamples a picture of 0x00RRGGBB pixels, top row first, to another size. Each channel of a
// new pixel is a weighted mean of the source pixels around its centre (linear interpolation when
// enlarging, a correspondingly wider mean when shrinking), so the result is smooth and its edges
// keep the picture's own colours. Does nothing where source holds fewer than sourceWidth *
// sourceHeight pixels or target fewer than targetWidth * targetHeight.
void ScalePixels(std::span<const uint32_t> source, int sourceWidth, int sourceHeight, std::span<uint32_t> target,
                 int targetWidth, int targetHeight);
