// The coastline and airport tables, exactly as stored, in the order they are read.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace flyboard {

// 108 x, y pairs in table units: coastline 1 (41 pairs), 2 (51), 3 (16).
inline constexpr std::array<std::string_view, 14> coast_table = {
    " 40,140,80,105,110,90,130,60,180,50,195,75,230,65,235,95,240,98,250,115",
    " 255,130,270,135,320,135,360,140,390,170,385,185,360,183",
    " 340,170,350,190,320,215,350,235,335,260,325,280,330,300,340,295,365,265",
    " 390,265,425,240,423,230,400,235,420,200,460,185,475,190,480,185",
    " 470,180,475,175,495,165,505,140,545,100,561,60,620,0",
    " 40,140,80,140,80,145,130,130,150,105,140,135,160,130,170,145",
    " 195,140,240,120,260,140,235,160,185,165,160,225,185,200,170,270",
    " 180,330,200,340,225,320,225,260,215,250,215,220,220,200,240,200",
    " 245,170,266,160,270,170,280,170,300,200,280,240,295,245,300,225",
    " 300,225,315,220,325,245,330,260,310,305,330,320",
    " 350,320,405,280,435,240,430,240,430,225,455,215,470,220,495,200",
    " 500,170,520,132,555,100,565,70,635,0",
    " 590,350,605,330,600,320,600,300,590,295,595,280,605,270,600,285",
    " 615,288,630,270,635,260,625,260,615,270,605,270,620,250,640,240",
};

// One airport a line: x, y, size, rotation, show_rose, name, show_label.
inline constexpr std::array<std::string_view, 3> airport_table = {
    "  65,100, 8,  6,1,YQT,1",
    " 371,132,10,-1 ,1,YOW,1",
    " 304,213,15, 13,1,YYZ,1",
};

inline std::vector<std::string_view> all_table_lines() {
  std::vector<std::string_view> lines(coast_table.begin(), coast_table.end());
  lines.insert(lines.end(), airport_table.begin(), airport_table.end());
  return lines;
}

}  // namespace flyboard
