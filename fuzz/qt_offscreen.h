// SPDX-License-Identifier: GPL-2.0-or-later
// The Qt application the picture readers need (image plugins, fonts), on the offscreen platform.
#pragma once

namespace tovrin::fuzz {

// Made once, on the first call; it lives until the process ends.
void startOffscreenApplication();

}  // namespace tovrin::fuzz
