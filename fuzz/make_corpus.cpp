// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the fuzz targets' seed corpora: small files from the test fixtures, a few variants the
// fixtures do not make, and the kit's own project files and picture.
// Usage: fuzz_make_corpus <repository root> <corpus folder>
#include <sndfile.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "picture_fixtures.h"
#include "wave_fixture.h"

namespace {

using namespace tovrin::test;

// Set by main before the first put(), which builds every path from it.
QString corpusRoot;

// Each fuzz target has its own folder under the root, made on demand; a file already there is
// overwritten. A short write counts as a failure and ends the program with status 1, so a corpus
// is not silently left incomplete. Empty bytes are fine: 0 written equals size 0.
void put(const QString& target, const QString& name, const QByteArray& bytes) {
    const QString folder = corpusRoot + "/" + target;
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// A file that cannot be opened ends the whole run, so callers need not check the result.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// A small picture with some detail, so that encoders have more than one colour to say.
QImage drawing(QSize size, QImage::Format format) {
    // Painted in ARGB32 and converted at the end, because QPainter cannot draw on formats such as
    // Indexed8. At 40x24 the ellipse fills a 20x12 box from (1, 1), leaving plain background
    // around it.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 90, 160));
    QPainter painter(&image);
    painter.setBrush(QColor(220, 200, 40, 180));
    painter.drawEllipse(QRect(QPoint(1, 1), size / 2));
    painter.end();
    return image.convertToFormat(format);
}

// Encodes in memory with Qt's writer for `format`; a missing or refusing writer ends the run. The
// quality and progressive settings matter only to formats that support them.
QByteArray written(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(80);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot encode %s\n", format);
        std::exit(1);
    }
    return bytes;
}

// Both text targets get the same documents, but line_breaks reads its first two bytes as piece
// sizes, so its seeds need a two-byte prefix. The target takes the first modulo 37 and the second
// modulo 53 plus 1: bytes 3 and 6 give pieces of 3 and 7.
void documents(const QString& root) {
    // The NUL is joined on as a one-byte array, because a plain literal would end at it; 12 is the
    // length of the text before it. The empty entry still gives line_breaks its two size bytes,
    // followed by an empty stream.
    const struct {
        const char* name;
        QByteArray text;
    } made[] = {
        {"empty.nvk", {}},
        {"mixed_breaks.nvk", "one\rtwo\nthree\r\nfour\n\rfive\r"},
        {"nul_inside.nvk", QByteArray("before\r\nhalf", 12) + QByteArray(1, '\0') + "after\r\n"},
        {"long_line.nvk", QByteArray(5000, 'x') + "\r\nshort\r\n"},
        {"cp1251.nvk", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xC0\xC1\xC2\r\n\r\n"},
    };
    for (const auto& file : made) {
        put("project_document", file.name, file.text);
        // Cut into pieces of 3 and 7 bytes; a CR LF across a cut is one break.
        put("line_breaks", file.name, "\x03\x06" + file.text);
    }
    for (const char* name : {"source.nvk", "source4.nvk"}) {
        put("project_document", name, readFile(root + "/assets/quiz/" + name));
    }
    // Bytes 0x10 and 0x20 give pieces of 16 and 33 bytes.
    put("line_breaks", "source.nvk", "\x10\x20" + readFile(root + "/assets/quiz/source.nvk"));
}

void pictures(const QString& root) {
    const QColor red(200, 30, 40);
    put("picture_bmp", "rgb32_8x6.bmp", bitmapFile({8, 6}, red));
    put("picture_bmp", "indexed8_9x5.bmp",
        written(drawing({9, 5}, QImage::Format_Indexed8), "BMP"));
    // BMP rows are padded to a multiple of 4 bytes, so these widths bring padding into play: 13
    // one-bit pixels need 2 bytes and take 4, and 7 pixels of 3 bytes need 21 and take 24.
    put("picture_bmp", "mono_13x4.bmp", written(drawing({13, 4}, QImage::Format_Mono), "BMP"));
    put("picture_bmp", "rgb888_7x3.bmp", written(drawing({7, 3}, QImage::Format_RGB888), "BMP"));

    put("picture_ico", "argb_16.ico", iconFile({16, 16}, red));
    put("picture_ico", "png_8.ico", pngIconFile({8, 8}, red));

    put("picture_jpeg", "baseline_16.jpg", jpegFile({16, 16}, red));
    put("picture_jpeg", "drawing_40x24.jpg",
        written(drawing({40, 24}, QImage::Format_RGB32), "JPEG"));
    put("picture_jpeg", "progressive_24x40.jpg",
        written(drawing({24, 40}, QImage::Format_RGB32), "JPEG", true));
    put("picture_jpeg", "grey_20x20.jpg",
        written(drawing({20, 20}, QImage::Format_Grayscale8), "JPEG"));
    // Larger than the control, so the pixels are decoded at a reduced scale.
    put("picture_jpeg", "scaled_700x300.jpg", jpegFile({700, 300}, red));
    put("picture_jpeg", "frame_after_data.jpg", withFrameHeaderAfterData(jpegFile({16, 8}, red)));
    put("picture_jpeg", "no_tables.jpg", withoutQuantisationTables(jpegFile({16, 8}, red)));
    put("picture_jpeg", "russia.jpg", readFile(root + "/assets/quiz/russia.jpg"));

    put("picture_emf", "rectangle_20x10.emf", enhancedMetafile({20, 10}, red));
    put("picture_emf", "rectangle_3x30.emf", enhancedMetafile({3, 30}, QColor(0, 0, 255)));

    // Kept in a variable because it is used twice: whole, and from byte 22 on, which is where the
    // placeable header ends and the ordinary metafile header starts.
    const QByteArray placeable = placeableMetafile({20, 10}, red, "\xCF\xF0\xE8\xE2\xE5\xF2 <&>");
    put("picture_wmf", "placeable_text.wmf", placeable);
    put("picture_wmf", "placeable_20x10.wmf", placeableMetafile({20, 10}, red));
    // The same records without the placeable header.
    put("picture_wmf", "bare_text.wmf", placeable.mid(22));
}

// A short tone through libsndfile in the given container and encoding.
QByteArray encodedTone(int format, int channels, int sampleRate) {
    // The tone goes through a temporary file, which is read back and then removed.
    const QString path = QDir::tempPath() + "/tovrin-corpus-tone";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    // Null also when this libsndfile was built without the codec, so the run needs a build that
    // has every encoding asked for in sounds().
    if (file == nullptr) {
        std::fprintf(stderr, "libsndfile cannot write format %#x: %s\n", format,
                     sf_strerror(nullptr));
        std::exit(1);
    }
    // A fiftieth of a second: 160 frames at 8000 Hz, which makes 480 samples for three channels.
    const int frames = sampleRate / 50;
    std::vector<short> samples(std::size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Samples are interleaved by frame, and each channel has its own pitch, 330, 660 and
            // 990 Hz for three, so that the channels differ. The peak of 8000 stays well within a
            // short.
            samples[std::size_t(i) * channels + c] =
                short(8000 * std::sin(2 * std::numbers::pi * 330 * (c + 1) * i / sampleRate));
        }
    }
    // Counts frames, not samples; the channel count comes from `info`.
    sf_writef_short(file, samples.data(), frames);
    // Must come before the file is read back: closing writes out what is buffered and completes
    // the header.
    sf_close(file);
    const QByteArray bytes = readFile(path);
    QFile::remove(path);
    return bytes;
}

void sounds() {
    put("sound_wav", "pcm16_stereo.wav", toneWave(10, 44100, 2));
    put("sound_wav", "pcm16_mono.wav", toneWave(40, 8000, 1));
    // The channel counts vary on purpose within what each encoding takes; GSM 6.10, for one, is
    // mono.
    const struct {
        const char* name;
        int format;
        int channels;
    } encoded[] = {
        {"pcm_u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},
        {"pcm_24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1},
        {"ima_adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2},
        {"ms_adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1},
        {"gsm610.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1},
        {"extensible_pcm16.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 3},
        // The decoder goes by the content, not the name: other containers reach it too.
        {"aiff_pcm16.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1},
        {"flac.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2},
        {"vorbis.wav", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1},
    };
    for (const auto& sound : encoded) {
        put("sound_wav", sound.name, encodedTone(sound.format, sound.channels, 8000));
    }
}

}  // namespace

// Wrong usage returns 2; a file or encoding that fails exits with 1 from the helper that met it.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <repository root> <corpus folder>\n", argv[0]);
        return 2;
    }
    // Has to be set before the application is constructed, which is when Qt picks its platform;
    // with "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    corpusRoot = QString::fromLocal8Bit(argv[2]);
    documents(root);
    pictures(root);
    sounds();
    return 0;
}
