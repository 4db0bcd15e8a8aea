// SPDX-License-Identifier: GPL-2.0-or-later
#include "scorm_package.h"

#include <zip.h>

#include <memory>

#include "failures.h"

namespace tovrin::web {
namespace {

constexpr std::string_view kManifestName = "imsmanifest.xml";
constexpr std::string_view kZipFailed = "Пакет SCORM не собран: ";

// Makes a text fit for both element content and double-quoted attributes: A&B <1> becomes A&amp;B
// &lt;1&gt;. It works through the text once, character by character, so the ampersands it writes
// are not escaped again.
std::string xmlText(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                // XML 1.0 has no place for the other C0 controls.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    // The cast to unsigned matters for UTF-8: where char is signed, the bytes of a
                    // Cyrillic letter are negative and would be dropped as control characters.
                    // Control characters other than tab, line feed and carriage return are left
                    // out silently.
                    escaped += c;
                }
        }
    }
    return escaped;
}

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// An error of libzip's that this code made, and so ends.
[[noreturn]] void fail(zip_error_t& error) {
    // The text belongs to the error, so it is copied before zip_error_fini releases it.
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Exception(std::string(kZipFailed) + reason);
}

// An error that an archive or a source keeps.
[[noreturn]] void failWith(zip_error_t* kept) {
    // The archive or source still owns this error, so it is not finished here. Its text is copied
    // into the exception before the caller's cleanup can free the owner.
    throw Exception(std::string(kZipFailed) + zip_error_strerror(kept));
}

// Adds `bytes` as `name`, deflated; they are read when the archive closes.
void add(zip_t* zip, std::string_view name, std::string_view bytes) {
    // The final 0 tells libzip neither to copy nor to free the bytes. They must therefore stay
    // alive and unchanged until zip_close or zip_discard, which is why scormPackage keeps the
    // manifest in a local declared outside its try block.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (source == nullptr) {
        failWith(zip_get_error(zip));
    }
    const zip_int64_t index =
        zip_file_add(zip, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only when it succeeds. After a failure it is still ours
    // and must be freed here; after a success freeing it would release it twice.
    if (index < 0) {
        zip_source_free(source);
        failWith(zip_get_error(zip));
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
}

}  // namespace

std::string scormManifest(std::string_view title) {
    // The title is escaped once and used twice, for the organization and for its item. The page's
    // name needs no escaping, being a constant of plain letters and a dot.
    const std::string shownTitle = xmlText(title);
    const std::string page(kPackagedPageName);
    // The parts are joined by identifiers: the default "quiz" names the organization, and the
    // item's identifierref "quiz-page" names the resource. The resource's href and its file entry
    // must both equal the name under which scormPackage adds the page.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="tovrin-engine-quiz" version="1.0"
    xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="quiz">
    <organization identifier="quiz">
      <title>)" +
           shownTitle + R"(</title>
      <item identifier="quiz-item" identifierref="quiz-page" isvisible="true">
        <title>)" +
           shownTitle + R"(</title>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="quiz-page" type="webcontent" adlcp:scormtype="sco" href=")" +
           page + R"(">
      <file href=")" +
           page + R"("/>
    </resource>
  </resources>
</manifest>
)";
}

std::vector<unsigned char> scormPackage(std::string_view page, std::string_view title) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer in memory, so the package is built without a temporary file. The
    // owner releases its reference on every way out, exceptions included.
    const Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        fail(error);
    }
    // ZIP_TRUNCATE starts a new archive whatever the source holds, so the empty buffer is not read
    // as an existing zip.
    zip_t* zip = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        fail(error);
    }
    // The buffer outlives the archive, which writes into it as it closes.
    zip_source_keep(buffer.get());
    // Must live until zip_close has run, because add only refers to its bytes; a temporary passed
    // to add would be gone by then.
    const std::string manifest = scormManifest(title);
    try {
        // The manifest lies at the top level of the zip under this fixed name, where SCORM expects
        // to find it.
        add(zip, kManifestName, manifest);
        add(zip, kPackagedPageName, page);
    } catch (...) {
        // Gives up the archive without writing it. The buffer survives this through the reference
        // kept above and is released by its owner.
        zip_discard(zip);
        throw;
    }
    // Here the entries are actually read, compressed and written, so most failures of the packing
    // show up at this point. A failed close leaves the archive open: its reason is copied first,
    // then it is discarded, since discarding frees the error too.
    if (zip_close(zip) != 0) {
        const std::string reason = zip_error_strerror(zip_get_error(zip));
        zip_discard(zip);
        throw Exception(std::string(kZipFailed) + reason);
    }
    zip_stat_t status;
    zip_stat_init(&status);
    // The size is known only after the close. The source must also be opened again for reading,
    // from its start.
    if (zip_source_stat(buffer.get(), &status) != 0 || zip_source_open(buffer.get()) != 0) {
        failWith(zip_source_error(buffer.get()));
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.size));
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    // A read error returns -1 and a short read returns fewer bytes than asked for; both differ
    // from the size, so a partial package is never returned.
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        failWith(zip_source_error(buffer.get()));
    }
    return bytes;
}

}  // namespace tovrin::web
