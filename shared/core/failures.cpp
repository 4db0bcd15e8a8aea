// SPDX-License-Identifier: GPL-2.0-or-later
#include "failures.h"

#include "failure_texts.h"
#include "file_names.h"
#include "system_error_text.h"

namespace tovrin {

// The path fills the first placeholder and the system's reason the second. The error number comes
// in as a value, so the working-directory lookup in fullPathText cannot disturb it. The temporary
// path string lives until formatMessage has copied it.
EFOpenError EFOpenError::forFile(std::string_view name, int errnum) {
    return EFOpenError(texts::formatMessage(texts::kCannotOpenFile,
                                            {fullPathText(name), systemErrorText(errnum)}));
}

EFCreateError EFCreateError::forFile(std::string_view name, int errnum) {
    return EFCreateError(texts::formatMessage(texts::kCannotCreateFile,
                                              {fullPathText(name), systemErrorText(errnum)}));
}

EWriteError::EWriteError() : Exception(std::string(texts::kStreamWriteError)) {}

EReadError::EReadError() : Exception(std::string(texts::kStreamReadError)) {}

EOutOfMemory::EOutOfMemory() : Exception(std::string(texts::kOutOfMemory)) {}

}  // namespace tovrin
