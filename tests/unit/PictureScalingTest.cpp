#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/PictureScaling.h"

namespace {

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Scaled(const Picture& in, int width, int height) {
  Picture out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xDEADBE)};
  ScalePixels(in.pixels, in.width, in.height, out.pixels, width, height);
  return out;
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The stripes of the small windows' background: two white rows, then a yellow one.
Picture Stripes(int width, int height) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(y % 3 == 2 ? 0xFFFF00 : 0xFFFFFF);
  return p;
}

}  // namespace

TEST(ScaledPixels, IsTheLengthAtTheDpiRoundedAsTheControlsAre) {
  const struct {
    int pixels, dpi, out;
  } cases[] = {
      {734, 96, 734}, {734, 120, 918}, {734, 144, 1101}, {734, 192, 1468}, {74, 120, 93}, {75, 144, 113}, {0, 144, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaledPixels(c.pixels, c.dpi), c.out) << c.pixels << " at " << c.dpi;
}

TEST(ScalePixels, KeepsAPlainPictureAndTheMeanColourAtEverySize) {
  // No colour from beyond the edges bleeds in, and the weights of every new pixel add up to one.
  const Picture plain{5, 4, std::vector<uint32_t>(20, 0x3080C0)};
  const Picture stripes = Stripes(12, 30);
  const struct { int width, height; } sizes[] = {{12, 30}, {15, 38}, {18, 45}, {24, 60}, {6, 15}, {4, 10}};
  for (const auto& size : sizes) {
    const Picture p = Scaled(plain, size.width, size.height);
    for (uint32_t pixel : p.pixels) ASSERT_EQ(pixel, 0x3080C0u) << size.width << "x" << size.height;
    // The stripes' blue averages a third of the way from 255 to 0.
    const Picture s = Scaled(stripes, size.width, size.height);
    double blue = 0;
    for (uint32_t pixel : s.pixels) blue += Channel(pixel, 0);
    EXPECT_NEAR(blue / s.pixels.size(), 170, 8) << size.width << "x" << size.height;
  }
}

TEST(ScalePixels, AtTheSameSizeChangesNothing) {
  Picture p{7, 5, {}};
  for (uint32_t i = 0; i < 35; ++i) p.pixels.push_back(i * 0x050709);
  EXPECT_EQ(Scaled(p, 7, 5).pixels, p.pixels);
}

TEST(ScalePixels, EnlargesASharpEdgeSmoothlyAndLeavesBothSidesTheirColours) {
  // Black on the left half, white on the right, enlarged one and a half times.
  Picture edge{8, 2, {}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) edge.pixels.push_back(x < 4 ? 0x000000 : 0xFFFFFF);
  const Picture p = Scaled(edge, 12, 3);
  int between = 0;
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(p.At(0, y), 0x000000u);
    EXPECT_EQ(p.At(11, y), 0xFFFFFFu);
    for (int x = 1; x < 12; ++x) {
      const int left = Channel(p.At(x - 1, y), 8), here = Channel(p.At(x, y), 8);
      EXPECT_LE(left, here) << x;
      between += here > 0 && here < 255;
      // Grey: the three channels move together.
      EXPECT_EQ(Channel(p.At(x, y), 16), here);
      EXPECT_EQ(Channel(p.At(x, y), 0), here);
    }
  }
  EXPECT_EQ(between, 3 * 2);  // two columns of grey where a hard edge would leave none
}

TEST(ScalePixels, RoundsEachChannelToTheNearestLevel) {
  // Doubled, the inner pixels take a quarter and three quarters of their neighbours: 255 / 4 is
  // 63.75, so 64, and 3 * 255 / 4 is 191.25, so 191.
  const Picture edge{2, 1, {0x000000, 0xFFFFFF}};
  EXPECT_EQ(Scaled(edge, 4, 1).pixels, (std::vector<uint32_t>{0x000000, 0x404040, 0xBFBFBF, 0xFFFFFF}));
}

TEST(ScalePixels, DoesNothingWithSpansShorterThanTheirSizes) {
  const Picture plain{4, 4, std::vector<uint32_t>(16, 0x3080C0)};
  const struct {
    const char* what;
    size_t source, target;  // pixels that the spans hold, of 16 each
  } cases[] = {{"short source", 15, 16}, {"short target", 16, 15}, {"empty target", 16, 0}};
  for (const auto& c : cases) {
    // The target span is the front of a larger buffer: nothing in it, nor past it, may change.
    std::vector<uint32_t> buffer(20, 0xDEADBE);
    ScalePixels(std::span(plain.pixels).first(c.source), 4, 4, std::span(buffer).first(c.target), 4, 4);
    EXPECT_EQ(buffer, std::vector<uint32_t>(20, 0xDEADBE)) << c.what;
  }
}
