// SPDX-License-Identifier: GPL-2.0-or-later
// Metafiles turned into SVG for drawing: EMF through libemf2svg, WMF through libwmf's SVG device.
#pragma once

#include <string>

#include "byte_order.h"
#include "picture_fit.h"

namespace tovrin::picture {

struct MetafileSvg {
    std::string svg;
    PixelSize size;  // the metafile's own size in screen pixels (96 to the inch)
};

// Either kind of metafile, told apart by its content, as a .wmf or .emf file may hold either.
// Fails with "Stream read error" for a file shorter than its header, and with "Metafile is not
// valid" for anything the headers or the converters reject, and for a side over 16384 pixels.
MetafileSvg metafileToSvg(Bytes bytes);

// Whether the file starts as an enhanced metafile does: with the type of its header record.
bool isEnhancedMetafile(Bytes bytes);
MetafileSvg enhancedMetafileToSvg(Bytes bytes);
MetafileSvg windowsMetafileToSvg(Bytes bytes);

[[noreturn]] void metafileNotValid();

// Loads now what the converters reach only as they meet text, for the next metafile read: the
// fonts libwmf measures a Windows metafile's text with, and the character conversions
// libemf2svg makes of an enhanced metafile's. The picture helper's sandbox, entered after
// this, lets no file open.
void prepareMetafileConverters();
void prepareWindowsMetafileFonts();
void prepareEnhancedMetafileText();

}  // namespace tovrin::picture
