// The window icon's reduction to a size X11 can carry.
#include <gtest/gtest.h>

#include "engine/platform/sdl_platform.h"

using engine::ImageData;
using engine::SdlPlatform;

static ImageData Blank(int w, int h) {
  ImageData im;
  im.width = w;
  im.height = h;
  im.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  return im;
}

TEST(WindowIcon, HalvesUntilNoSideIsAboveTheLimit) {
  struct Case {
    int w, h, wantW, wantH;
  };
  for (const Case c : {Case{512, 512, 128, 128}, Case{128, 128, 128, 128}, Case{129, 64, 64, 32},
                       Case{256, 1024, 32, 128}, Case{100, 60, 100, 60}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const ImageData out = SdlPlatform::HalveTo(Blank(c.w, c.h), 128);
    EXPECT_EQ(out.width, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(out.height, c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(out.pixels.size(), static_cast<size_t>(c.wantW) * c.wantH * 4);
  }
}

TEST(WindowIcon, TransparentNeighboursDoNotDarkenAnEdge) {
  // 2x2 -> 1x1: one opaque red pixel and three transparent black ones average to red at a
  // quarter coverage (a plain average would give a dark red, 64,0,0).
  ImageData im = Blank(2, 2);
  im.pixels[0] = 255, im.pixels[3] = 255;
  // 2x2 -> 1x1 of four half-covered greys 40, 80, 120, 160: their mean 100 at half coverage.
  ImageData grey = Blank(2, 2);
  const uint8_t levels[4] = {40, 80, 120, 160};
  for (int i = 0; i < 4; ++i)
    grey.pixels[i * 4] = grey.pixels[i * 4 + 1] = grey.pixels[i * 4 + 2] = levels[i],
                    grey.pixels[i * 4 + 3] = 128;

  const ImageData red = SdlPlatform::HalveTo(im, 1), mid = SdlPlatform::HalveTo(grey, 1);
  EXPECT_EQ(std::vector<uint8_t>(red.pixels.begin(), red.pixels.end()),
            (std::vector<uint8_t>{255, 0, 0, 64}));
  EXPECT_EQ(std::vector<uint8_t>(mid.pixels.begin(), mid.pixels.end()),
            (std::vector<uint8_t>{100, 100, 100, 128}));
}
