// The program's picture as the tests read it from the bitmap file itself,
// independently of the stand-in's own decoding: INK_BITMAP_FILE names the
// file.
#pragma once

#include <fstream>
#include <iterator>
#include <vector>

#include "picture/picture.h"

// The picture as stored in the bitmap file: rows bottom-up, blue, green, red,
// each row padded to 4 bytes.
struct Picture {
  int width;
  int height;
  std::vector<ColourWord> pixels;
};

inline Picture ReadInk() {
  std::ifstream file(INK_BITMAP_FILE, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  const auto read32 = [&](std::size_t at) {
    return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                            bytes[at + 3] << 24);
  };
  Picture picture{read32(18), read32(22), {}};
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = 54 + stride * static_cast<std::size_t>(picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at = row + 3 * static_cast<std::size_t>(x);
      picture.pixels.push_back(PackRgb(bytes[at + 2], bytes[at + 1], bytes[at]));
    }
  }
  return picture;
}
