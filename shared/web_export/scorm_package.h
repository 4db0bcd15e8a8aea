// SPDX-License-Identifier: GPL-2.0-or-later
// A quiz's web page as a SCORM 1.2 package, for a school's learning platform: a zip holding the
// page and a manifest that names it as the one shareable content object of one item of one
// organization, every address in it relative to the package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin::web {

// The page's name inside the package.
inline constexpr std::string_view kPackagedPageName = "index.html";

// The manifest, `title` (UTF-8) naming the organization and its item.
std::string scormManifest(std::string_view title);

// The zip: the manifest, then the page, compressed. Throws Exception when the zip cannot be made.
std::vector<unsigned char> scormPackage(std::string_view page, std::string_view title);

}  // namespace tovrin::web
