// SPDX-License-Identifier: GPL-2.0-or-later
#include "zip_contents.h"

#include <zip.h>

#include <QFile>
#include <memory>

namespace tovrin::test {

// Reads a whole archive into memory in one pass: each entry is sized from its stat record, read in
// full and stored under its name. One entry that cannot be examined, opened or read to its stated
// size empties the whole result instead of leaving it partial.
std::map<QString, QByteArray> zipContents(const QString& path) {
    std::map<QString, QByteArray> files;
    int error = 0;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
        &zip_discard);
    if (!archive) {
        return files;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t status;
        if (zip_stat_index(archive.get(), index, 0, &status) != 0) {
            return {};
        }
        QByteArray bytes(static_cast<qsizetype>(status.size), '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
        // An entry that did not open counts as -1, so the size check below rejects it together
        // with a short read.
        const zip_int64_t read =
            file ? zip_fread(file, bytes.data(), static_cast<zip_uint64_t>(bytes.size())) : -1;
        if (file) {
            zip_fclose(file);
        }
        if (read != static_cast<zip_int64_t>(status.size)) {
            return {};
        }
        files[QString::fromUtf8(status.name)] = bytes;
    }
    return files;
}

}  // namespace tovrin::test
