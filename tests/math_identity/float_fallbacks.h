// Floats whose sine or cosine lies so near the middle between two floats that the fast phase's
// error bound cannot tell which one is nearest, so the double-double series decide: some of
// the 466 that float_sweep finds among all floats, both signs, from small angles through
// FLYBOARD's and WAYPLOT5's to the largest floats (the integer reduction).
#pragma once

namespace math_identity {

struct FloatFallback {
  float x;
  bool cosine;
  float result;  // the series' result, the correctly rounded one
};

inline constexpr FloatFallback kFloatFallbacks[] = {
    {0x1p-12f, true, 0x1p+0f},  // 1 - 2^-25 + 2^-48/24 - ...: just past the middle, to 1
    {0x1.d12edp-12f, false, 0x1.d12edp-12f},
    {0x1.0a403p-10f, false, 0x1.0a402ep-10f},
    {0x1.869c24p-9f, true, 0x1.ffff6ap-1f},
    {0x1.0ca1d4p-5f, false, 0x1.0c958p-5f},
    {0x1.c4dfap-4f, false, 0x1.c3f38ep-4f},
    {0x1.e64002p-2f, false, 0x1.d42e64p-2f},
    {0x1.0c4d4ap+0f, true, 0x1.ff3d7p-2f},
    {-0x1.0c4d4ap+0f, true, 0x1.ff3d7p-2f},
    {0x1.41f49cp+0f, false, 0x1.e71962p-1f},
    {-0x1.41f49cp+0f, false, -0x1.e71962p-1f},
    {0x1.b6781cp+0f, true, -0x1.21c966p-3f},
    {0x1.3e42p+1f, false, 0x1.37f8dep-1f},
    {0x1.4b3ef8p+1f, true, -0x1.b37d88p-1f},
    {0x1.ce1026p+2f, false, 0x1.9c6cf2p-1f},
    {0x1.a88a5p+6f, false, -0x1.41934ep-1f},
    {0x1.ea8098p+9f, true, 0x1.5a6494p-1f},
    {0x1.33333p+13f, false, -0x1.63f4bap-2f},
    {0x1.9a4cb8p+15f, true, -0x1.e013e4p-1f},
    {0x1.41c47p+16f, true, 0x1.fc33bap-1f},
    {0x1.5d274ap+16f, false, -0x1.ee0944p-1f},
    {0x1.8db252p+25f, true, -0x1.527a0ap-5f},
    {0x1.57eb54p+36f, true, -0x1.8d6f48p-6f},
    {-0x1.048faep+75f, true, 0x1.4b7b9p-1f},
    {0x1.05fd48p+126f, true, -0x1.1afb4ep-3f},
    {0x1.b195b2p+127f, false, -0x1.62bd9ep-1f},
};

}  // namespace math_identity
