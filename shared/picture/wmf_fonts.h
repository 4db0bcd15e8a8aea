// SPDX-License-Identifier: GPL-2.0-or-later
// The fonts libwmf measures a metafile's text with, found through the system's font
// configuration, so that a metafile draws wherever any font is installed.
#pragma once

#include <libwmf/types.h>

#include <string>
#include <vector>

namespace tovrin::picture {

// libwmf looks for the standard PostScript fonts only in its own font folder (the URW fonts of
// Ghostscript) and refuses every metafile, with text or without, when they are not there. This
// maps each standard name to the file fontconfig chooses for it: the URW font itself where
// installed, otherwise a metric-compatible or any other font.
class WmfFonts {
public:
    WmfFonts();
    WmfFonts(const WmfFonts&) = delete;
    WmfFonts& operator=(const WmfFonts&) = delete;

    // For wmfAPI_Options::font.ps; empty when fontconfig knows no font at all.
    wmfMapping* postScriptFonts() { return files_.empty() ? nullptr : mappings_.data(); }

private:
    std::vector<std::string> files_;
    std::vector<wmfMapping> mappings_;  // names and files_, ending with an empty entry
};

}  // namespace tovrin::picture
