// placeholder: writes an empty glyph table until the converter is written
#include <cstdio>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* f = std::fopen(argv[2], "w");
  if (!f) return 1;
  std::fputs("#include \"font.h\"\nnamespace scr { const std::array<uint8_t, 14>& glyph(uint8_t) { static const std::array<uint8_t, 14> blank{}; return blank; } }\n", f);
  std::fclose(f);
  return 0;
}
