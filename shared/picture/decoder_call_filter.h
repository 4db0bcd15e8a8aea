// SPDX-License-Identifier: GPL-2.0-or-later
// The system calls a decoder may make once the picture helper has read its request: reading,
// memory, threads, time and its answer. Everything else fails, so that code a hostile file gets
// running in a decoder can neither change a file, reach the network, start or signal another
// process, nor take another's descriptors.
#pragma once

namespace tovrin::picture {

// Loads the filter into this process, for good; false when the kernel would not take it.
bool allowOnlyDecoderCalls();

}  // namespace tovrin::picture
