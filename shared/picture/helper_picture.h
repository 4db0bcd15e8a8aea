// SPDX-License-Identifier: GPL-2.0-or-later
// A picture decoded by the picture helper. Its size is known when the load returns; its pixels
// come with the helper's last answer, which a JPEG's decode may still be making when the window
// first paints.
#pragma once

#include <QImage>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <utility>

#include "foreign_pictures.h"
#include "helper_channel.h"
#include "helper_process.h"
#include "picture_file.h"
#include "picture_fit.h"
#include "picture_helper_protocol.h"
#include "picture_types.h"
#include "shown_picture.h"

namespace tovrin::picture {

class HelperPicture final : public ShownPicture {
public:
    // How long the helper may take from the request to the picture's size, and to its pixels:
    // past its processor limit, for one that sleeps or waits.
    static constexpr std::chrono::milliseconds kLoadDeadline{10'000};

    // A helper started ahead, to wait for a picture.
    static HelperProcess startHelper();
    // The named file (file name) opened here, and read and decoded by the helper `spare`, or by
    // one started now when `spare` is not running. Fails as the file's name, file or content
    // fails; when the helper cannot start, dies, stalls or answers nonsense, with the type's own
    // error.
    static std::unique_ptr<HelperPicture> load(
        std::string_view name, HelperProcess& spare,
        std::chrono::milliseconds loadDeadline = kLoadDeadline);
    // A file already open (by openPictureFile), of the type its name asked for, drawn fitted
    // into `box` (at most helper::kMaxBoxSide a side).
    static std::unique_ptr<HelperPicture> load(
        PictureType type, const OpenedFile& file, HelperProcess& spare, PixelSize box,
        std::chrono::milliseconds loadDeadline = kLoadDeadline);

    // A PNG, GIF or WebP, which the reader does not open, decoded as a bitmap is and drawn
    // fitted into `box`, for the editor to take in. Fails with the helper's failure, or
    // "Picture is not valid" when it cannot finish.
    static std::unique_ptr<HelperPicture> loadForeign(
        ForeignPicture type, const OpenedFile& file, HelperProcess& spare, PixelSize box,
        std::chrono::milliseconds loadDeadline = kLoadDeadline);

    QSize drawnSize() const override;
    QSize naturalSize() const override;
    QSize decodedSize() const override;
    // Waits for pixels still to come for at most kPixelsWait, so that a window never stalls on
    // a slow decode: until they come, the picture is transparent.
    const QImage& pixels() override;
    // Waits until the helper has answered with the pixels or failed, within its deadline, so that
    // a decode failure, if any, is known.
    void finishDecode();
    std::optional<int> takeDecodeFailure() override { return std::exchange(failure_, {}); }
    int pendingSocket() const override { return run_.socket(); }

private:
    HelperPicture(HelperProcess run, PixelSize natural, PixelSize box,
                  std::chrono::milliseconds loadDeadline);
    // Sends `request` with the file, and reads the picture's size, and its pixels too when
    // `pixelsAtLoad`; `unfinished` gives the failure of a helper that did not answer.
    static std::unique_ptr<HelperPicture> loadRequest(
        const helper::Request& request, const OpenedFile& file, HelperProcess& spare,
        std::chrono::milliseconds loadDeadline, bool pixelsAtLoad,
        const std::function<std::exception_ptr()>& unfinished);
    // Reads the pixels answer if it begins by `deadline`; anything else ends the helper as a
    // failed decode.
    void receivePixels(Deadline deadline);
    void decodeFailed();

    HelperProcess run_;
    PixelSize natural_;
    PixelSize box_;
    PixelSize decoded_;
    QImage drawn_;
    std::optional<int> failure_;
    std::chrono::milliseconds loadDeadline_;
};

}  // namespace tovrin::picture
