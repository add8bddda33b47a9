#include "common/PictureScaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Weights in 256ths. Red and blue then add up together in one 32-bit number, each in a half of
// its own that the sums never overflow, and green beside them: quicker than one channel at a
// time, and a 256th is finer than the eye tells apart in a picture.
constexpr int kWeightBits = 8;
constexpr int kOne = 1 << kWeightBits;
constexpr uint32_t kRedBlue = 0x00FF00FF, kGreen = 0x0000FF00;
constexpr uint32_t kRedBlueHalf = 0x00800080, kGreenHalf = 0x00008000;  // for rounding

// Which source pixels make up each pixel along one axis, and with what weight: every target pixel
// takes the same number of them (count), their weights summing to kOne.
struct Taps {
  int count = 0;
  std::vector<int> index;  // count entries per target pixel
  std::vector<uint32_t> weight;
};

// A triangle filter, one source pixel wide on each side when enlarging (linear interpolation),
// widened to cover every source pixel under the new one when shrinking. Pixel centres line up,
// and positions beyond an edge take the edge pixel, so no colour from outside the picture bleeds
// in.
Taps MakeTaps(int sourceLength, int targetLength) {
  Taps taps;
  const double scale = static_cast<double>(targetLength) / sourceLength;
  const double radius = std::max(1.0, 1.0 / scale);
  // The most source pixels that a triangle this wide can cover.
  taps.count = static_cast<int>(std::ceil(2 * radius));
  for (int t = 0; t < targetLength; ++t) {
    const double centre = (t + 0.5) / scale - 0.5;
    const int first = static_cast<int>(std::floor(centre - radius)) + 1;
    auto raw = [&](int s) { return std::max(0.0, 1.0 - std::abs(s - centre) / radius); };
    double sum = 0;
    for (int j = 0; j < taps.count; ++j) sum += raw(first + j);
    // Whole 256ths that sum to exactly kOne: what rounding leaves goes to the heaviest.
    const size_t start = taps.weight.size();
    int total = 0;
    for (int j = 0; j < taps.count; ++j) {
      const int w = static_cast<int>(std::lround(raw(first + j) / sum * kOne));
      taps.index.push_back(std::clamp(first + j, 0, sourceLength - 1));
      taps.weight.push_back(static_cast<uint32_t>(w));
      total += w;
    }
    *std::max_element(taps.weight.begin() + start, taps.weight.end()) += kOne - total;
  }
  return taps;
}

// The weighted sums of a pixel's channels, rounded back into a pixel.
struct Sum {
  uint32_t redBlue = kRedBlueHalf, green = kGreenHalf;
  void Add(uint32_t pixel, uint32_t weight) {
    redBlue += (pixel & kRedBlue) * weight;
    green += (pixel & kGreen) * weight;
  }
  uint32_t Pixel() const { return (redBlue >> kWeightBits & kRedBlue) | (green >> kWeightBits & kGreen); }
};

// One row across: out[x] from the pixels of in that the taps name. Count is the taps' own, given
// at compile time for the usual two of an enlargement, so that the loop unrolls.
template <int kCount>
void ScaleAcross(const uint32_t* in, const Taps& taps, uint32_t* out, int width) {
  const int count = kCount ? kCount : taps.count;
  const int* index = taps.index.data();
  const uint32_t* weight = taps.weight.data();
  for (int x = 0; x < width; ++x, index += count, weight += count) {
    Sum sum;
    for (int j = 0; j < count; ++j) sum.Add(in[index[j]], weight[j]);
    out[x] = sum.Pixel();
  }
}

// One row down: out[x] from the same x of the rows given, with their weights.
template <int kCount>
void ScaleDown(const uint32_t* const* rows, const uint32_t* weight, int count, uint32_t* out, int width) {
  if (kCount) count = kCount;
  for (int x = 0; x < width; ++x) {
    Sum sum;
    for (int j = 0; j < count; ++j) sum.Add(rows[j][x], weight[j]);
    out[x] = sum.Pixel();
  }
}

}  // namespace

int ScaledPixels(int pixels, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * dpi / kDesignDpi));
}

void ScalePixels(std::span<const uint32_t> source, int sourceWidth, int sourceHeight, std::span<uint32_t> target,
                 int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
  // Spans shorter than their sizes say would be read or written past their ends.
  if (source.size() / static_cast<size_t>(sourceHeight) < static_cast<size_t>(sourceWidth) ||
      target.size() / static_cast<size_t>(targetHeight) < static_cast<size_t>(targetWidth))
    return;
  const Taps columns = MakeTaps(sourceWidth, targetWidth), down = MakeTaps(sourceHeight, targetHeight);

  // Each source row is scaled across once, when the first target row needs it, into a ring that
  // holds as many rows as one target row takes. Rows go by in order, so a row leaves the ring only
  // once no later target row needs it.
  const size_t ringRows = down.count;
  std::vector<uint32_t> ring(ringRows * targetWidth);
  std::vector<int> inRing(ringRows, -1);
  auto across = [&](int row) -> const uint32_t* {
    const size_t slot = static_cast<size_t>(row) % ringRows;
    uint32_t* out = &ring[slot * targetWidth];
    if (inRing[slot] != row) {
      inRing[slot] = row;
      const uint32_t* in = &source[static_cast<size_t>(row) * sourceWidth];
      if (columns.count == 2)
        ScaleAcross<2>(in, columns, out, targetWidth);
      else
        ScaleAcross<0>(in, columns, out, targetWidth);
    }
    return out;
  };

  std::vector<const uint32_t*> rows(down.count);
  for (int y = 0; y < targetHeight; ++y) {
    const size_t first = static_cast<size_t>(y) * down.count;
    for (int j = 0; j < down.count; ++j) rows[j] = across(down.index[first + j]);
    uint32_t* out = &target[static_cast<size_t>(y) * targetWidth];
    if (down.count == 2)
      ScaleDown<2>(rows.data(), &down.weight[first], 2, out, targetWidth);
    else
      ScaleDown<0>(rows.data(), &down.weight[first], down.count, out, targetWidth);
  }
}
