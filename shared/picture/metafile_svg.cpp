// SPDX-License-Identifier: GPL-2.0-or-later
#include "metafile_svg.h"

#include "failures.h"
#include "picture_texts.h"

namespace tovrin::picture {

MetafileSvg metafileToSvg(Bytes bytes) {
    // Whatever lacks the enhanced header type is taken for a Windows metafile, so data of neither
    // kind goes there too.
    return isEnhancedMetafile(bytes) ? enhancedMetafileToSvg(bytes) : windowsMetafileToSvg(bytes);
}

void prepareMetafileConverters() {
    prepareWindowsMetafileFonts();
    prepareEnhancedMetafileText();
}

void metafileNotValid() {
    throw EInvalidGraphic(std::string(texts::kMetafileNotValid));
}

}  // namespace tovrin::picture
