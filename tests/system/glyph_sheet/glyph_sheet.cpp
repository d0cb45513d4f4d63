// Draws characters as the module's windows draw them (by default as the check-code picture does: bold "宋体" on a
// white cell) and prints each one's ink, so that a test can read them from the screen by matching the glyphs that
// the system itself makes. Usage: glyph_sheet CHARACTERS SMALLEST LARGEST [FONT [STYLE]], sizes in points, STYLE
// "B" for bold or "-" for plain.
// Prints for each character and point size "glyph CHARACTER SIZE WIDTH HEIGHT", then HEIGHT lines of WIDTH
// two-digit hexadecimal ink values, 00 for the white of the cell and FF for black.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/bitmap.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: glyph_sheet CHARACTERS SMALLEST LARGEST [FONT [STYLE]]\n");
    return 2;
  }
  const std::string characters = argv[1];
  const int smallest = std::atoi(argv[2]);
  const int largest = std::atoi(argv[3]);
  const std::string font = argc > 4 ? argv[4] : "宋体";
  const TFontStyles style = argc > 5 && std::string(argv[5]) != "B" ? 0 : fsBold;
  for (const char character : characters) {
    for (int size = smallest; size <= largest; ++size) {
      TBitmap bitmap(1, 1, TPixelFormat::pf24bit);
      TCanvas& canvas = bitmap.Canvas();
      canvas.Font().SetName(font);
      canvas.Font().SetStyle(style);
      canvas.Font().SetSize(size);
      canvas.Font().SetColor(clBlack);
      const std::string text(1, character);
      const TSize extent = canvas.TextExtent(text);
      bitmap.SetSize(extent.Width, extent.Height);
      canvas.Brush().SetColor(clWhite);
      canvas.FillRect({0, 0, extent.Width, extent.Height});
      canvas.TextOut(0, 0, text);
      std::printf("glyph %c %d %d %d\n", character, size, extent.Width, extent.Height);
      for (int y = 0; y < extent.Height; ++y) {
        for (int x = 0; x < extent.Width; ++x)
          std::printf("%02X", 255u - static_cast<unsigned>(ColorToRGB(canvas.Pixel(x, y)) & 0xFF));
        std::printf("\n");
      }
    }
  }
  return 0;
}
