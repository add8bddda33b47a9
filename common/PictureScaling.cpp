#include "common/PictureScaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;

// Which source pixels make up each pixel along one axis, and with what weight (summing to kOne).
struct Taps {
  std::vector<int> first;  // per target pixel: its first entry in index/weight
  std::vector<int> index;  // source pixel
  std::vector<int> weight;

  int Begin(int target) const { return first[target]; }
  int End(int target) const { return first[target + 1]; }
};

// A triangle filter, one source pixel wide on each side when enlarging (linear interpolation),
// widened to cover every source pixel under the new one when shrinking. Pixel centres line up
// (the first and last centres map inside the picture), and positions beyond an edge take the
// edge pixel, so no colour from outside the picture bleeds in.
Taps MakeTaps(int sourceLength, int targetLength) {
  Taps taps;
  const double scale = static_cast<double>(targetLength) / sourceLength;
  const double radius = std::max(1.0, 1.0 / scale);
  taps.first.reserve(targetLength + 1);
  for (int t = 0; t < targetLength; ++t) {
    taps.first.push_back(static_cast<int>(taps.index.size()));
    const double centre = (t + 0.5) / scale - 0.5;
    const int lo = static_cast<int>(std::ceil(centre - radius)), hi = static_cast<int>(std::floor(centre + radius));
    std::vector<double> raw;
    double sum = 0;
    for (int s = lo; s <= hi; ++s) {
      const double w = 1.0 - std::abs(s - centre) / radius;
      raw.push_back(w > 0 ? w : 0);
      sum += raw.back();
    }
    // Fixed-point weights that sum to exactly kOne: what rounding leaves goes to the heaviest.
    const size_t start = taps.index.size();
    int total = 0;
    size_t heaviest = start;
    for (int s = lo; s <= hi; ++s) {
      const int w = static_cast<int>(std::lround(raw[s - lo] / sum * kOne));
      if (w == 0) continue;
      const int clamped = std::clamp(s, 0, sourceLength - 1);
      if (taps.index.size() > start && taps.index.back() == clamped) {
        taps.weight.back() += w;
      } else {
        taps.index.push_back(clamped);
        taps.weight.push_back(w);
      }
      total += w;
      if (taps.weight.back() > taps.weight[heaviest]) heaviest = taps.weight.size() - 1;
    }
    taps.weight[heaviest] += kOne - total;
  }
  taps.first.push_back(static_cast<int>(taps.index.size()));
  return taps;
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Sums of 8-bit channels times weights that total kOne fit an int.
uint32_t Pack(int red, int green, int blue) {
  auto round = [](int sum) { return static_cast<uint32_t>(std::clamp((sum + kOne / 2) >> kWeightBits, 0, 255)); };
  return round(red) << 16 | round(green) << 8 | round(blue);
}

}  // namespace

int ScaledPixels(int pixels, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * dpi / kDesignDpi));
}

void ScalePixels(std::span<const uint32_t> source, int sourceWidth, int sourceHeight, std::span<uint32_t> target,
                 int targetWidth, int targetHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
  const Taps across = MakeTaps(sourceWidth, targetWidth), down = MakeTaps(sourceHeight, targetHeight);

  // Across first, row by row, into the new width at the old height; then down.
  std::vector<uint32_t> wide(static_cast<size_t>(targetWidth) * sourceHeight);
  for (int y = 0; y < sourceHeight; ++y) {
    const uint32_t* in = &source[static_cast<size_t>(y) * sourceWidth];
    uint32_t* out = &wide[static_cast<size_t>(y) * targetWidth];
    for (int x = 0; x < targetWidth; ++x) {
      int r = 0, g = 0, b = 0;
      for (int k = across.Begin(x); k < across.End(x); ++k) {
        const uint32_t p = in[across.index[k]];
        const int w = across.weight[k];
        r += Channel(p, 16) * w;
        g += Channel(p, 8) * w;
        b += Channel(p, 0) * w;
      }
      out[x] = Pack(r, g, b);
    }
  }
  std::vector<int> sums(static_cast<size_t>(targetWidth) * 3);
  for (int y = 0; y < targetHeight; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = down.Begin(y); k < down.End(y); ++k) {
      const uint32_t* in = &wide[static_cast<size_t>(down.index[k]) * targetWidth];
      const int w = down.weight[k];
      for (int x = 0; x < targetWidth; ++x) {
        sums[3 * x] += Channel(in[x], 16) * w;
        sums[3 * x + 1] += Channel(in[x], 8) * w;
        sums[3 * x + 2] += Channel(in[x], 0) * w;
      }
    }
    uint32_t* out = &target[static_cast<size_t>(y) * targetWidth];
    for (int x = 0; x < targetWidth; ++x) out[x] = Pack(sums[3 * x], sums[3 * x + 1], sums[3 * x + 2]);
  }
}
