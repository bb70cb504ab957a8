// Pictures for terminals that speak kitty's graphics protocol: the whole picture sent once as an
// image the terminal keeps (RGB, zlib-compressed, base64 in chunks), then the rectangles that
// changed written into it in place (frame editing), or, where a terminal cannot edit an image,
// placed over it as small images of their own. Every command asks for no reply, so that nothing
// comes back on the keys' way.
#pragma once

#include <string>
#include <string_view>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_pixels.h"
#include "platform/terminal/sixel_encoder.h"
#include "services/display.h"

namespace scr {

// The run's one image; the query at the start uses another id.
constexpr int kKittyImageId = 1;
// Deletes the image and frees its data: at the end, before a stop, and before a new whole one.
constexpr std::string_view kKittyDeleteImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";
void append_kitty_delete(int id, std::string& out);
// Asks whether the terminal keeps images: a terminal speaking the protocol answers
// "ESC _ G i=31 ; OK ESC \".
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// Appends the whole picture of `page` as the run's image, placed at the cursor, which stays
// where it is (so that an image reaching the last rows never scrolls the screen).
void append_kitty_image(const Display::PageBits& page, const ScaleMap& map, SixelColours colours,
                        std::string& out);

// Appends `region` of the picture (in picture pixels, clipped to it) written into the image in
// place; nothing when nothing is left of it.
void append_kitty_edit(const Display::PageBits& page, const ScaleMap& map, PixelRect region,
                       SixelColours colours, std::string& out);

// Images placed over the picture at most, before one image of all they cover takes their place: a
// terminal keeps that many small images easily, and FLYBOARD flying then needs fewer bytes than
// in sixel.
constexpr std::size_t kMaxKittyOverlays = 256;

// Appends `region` of the picture (clipped to it) as image `id` placed at the cursor over what
// is there (`z` above the images under it), the cursor staying where it is.
void append_kitty_overlay(const Display::PageBits& page, const ScaleMap& map, PixelRect region,
                          int id, int z, SixelColours colours, std::string& out);

}  // namespace scr
