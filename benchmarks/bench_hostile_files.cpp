// SPDX-License-Identifier: GPL-2.0-or-later
// What a sparse file from a shared quiz costs: inserting a JPEG whose gigabyte's hole follows its
// end marker, nvexport of a quiz holding it, and keeping a version of a sparse 5 GiB music.wav,
// each beside the same with a small dense file, in the same run. Each runs in a process of its
// own, whose peak memory (its own and its helper's, the larger) is printed beside the 512 MiB
// budget, with what the result takes on disk.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <string>

#include "picture_insertion.h"
#include "version_history.h"

namespace {

constexpr long kBudgetMiB = 512;
constexpr off_t kHole = off_t{1} << 30;

struct Cost {
    long peakMiB = -1;
    bool succeeded = false;
};

// Runs `step` in a process of its own, under one that measures it alone: the larger peak of that
// process and of those it waited for (the picture helper).
Cost inChild(const std::function<bool()>& step) {
    int measured[2];
    if (::pipe(measured) != 0) {
        return {};
    }
    std::fflush(nullptr);
    const pid_t measurer = ::fork();
    if (measurer == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(step() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        const Cost cost{usage.ru_maxrss / 1024, WIFEXITED(status) && WEXITSTATUS(status) == 0};
        const bool sent = ::write(measured[1], &cost, sizeof cost) == sizeof cost;
        ::_exit(sent ? 0 : 1);
    }
    ::close(measured[1]);
    Cost cost;
    if (::read(measured[0], &cost, sizeof cost) != sizeof cost) {
        cost = {};
    }
    ::close(measured[0]);
    ::waitpid(measurer, nullptr, 0);
    return cost;
}

QByteArray jpeg() {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return bytes;
}

// `bytes`, then a hole of `hole` bytes and a few bytes more.
void writeWithHole(const QString& path, const QByteArray& bytes, off_t hole) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    if (hole > 0) {
        file.seek(bytes.size() + hole);
        file.write("tail");
    }
}

long onDiskKiB(const QString& path) {
    struct stat status {};
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? long(status.st_blocks) / 2 : -1;
}

void report(const char* what, const char* name, const Cost& cost, const Cost& baseline,
            long diskKiB) {
    std::printf(
        "%-44s peak %5ld MiB (budget %ld MiB, %s), %ld KiB on disk; its small dense "
        "file's peak %ld MiB\n",
        what, cost.peakMiB, kBudgetMiB,
        cost.succeeded ? (cost.peakMiB < kBudgetMiB ? "under" : "OVER") : "FAILED", diskKiB,
        baseline.peakMiB);
    std::printf("ratio %s peak / budget: %.3f\n", name, double(cost.peakMiB) / kBudgetMiB);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    const QDir here(scratch.path());
    here.mkpath("quiz");
    here.mkpath("small");
    for (const char* quiz : {"quiz", "small"}) {
        QFile::copy(TOVRIN_SAMPLE_QUIZ "/source.nvk", here.filePath(QString(quiz) + "/source.nvk"));
        QFile::copy(TOVRIN_SAMPLE_QUIZ "/music.wav", here.filePath(QString(quiz) + "/music.wav"));
    }
    writeWithHole(here.filePath("sparse.jpg"), jpeg(), kHole);
    writeWithHole(here.filePath("plain.jpg"), jpeg(), 0);
    tovrin::editor::VersionHistory history(here.filePath("history").toStdString());

    // Inserting the picture into a quiz.
    const auto insert = [&](const char* quiz, const char* picture) {
        return inChild([&] {
            return tovrin::editor::insertPicture(here.filePath(quiz).toStdString(),
                                                 here.filePath(picture).toStdString(), history)
                .has_value();
        });
    };
    const Cost plainInsert = insert("small", "plain.jpg");
    const Cost sparseInsert = insert("quiz", "sparse.jpg");
    report("insert a JPEG with a 1 GiB hole after it", "insert sparse", sparseInsert, plainInsert,
           onDiskKiB(here.filePath("quiz/sparse.jpg")));

    // nvexport of each quiz, its page 1 naming the picture.
    for (const auto& [quiz, picture] : {std::pair{"quiz", "sparse.jpg"}, {"small", "plain.jpg"}}) {
        QFile page(here.filePath(QString(quiz) + "/source.nvk"));
        page.open(QIODevice::ReadOnly);
        QList<QByteArray> lines = page.readAll().split('\n');
        page.close();
        lines[16] = QByteArray(picture) + "\r";
        page.open(QIODevice::WriteOnly | QIODevice::Truncate);
        page.write(lines.join('\n'));
    }
    const auto exportQuiz = [&](const char* quiz) {
        const std::string folder = here.filePath(quiz).toStdString();
        const std::string output = here.filePath(QString(quiz) + ".html").toStdString();
        return inChild([&] {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execl(TOVRIN_NVEXPORT, "nvexport", folder.c_str(), output.c_str(), nullptr);
            return false;
        });
    };
    const Cost plainExport = exportQuiz("small");
    const Cost sparseExport = exportQuiz("quiz");
    report("nvexport of a quiz with that JPEG", "nvexport sparse", sparseExport, plainExport,
           onDiskKiB(here.filePath("quiz.html")));

    // A version of a sparse 5 GiB music.wav.
    {
        QFile music(here.filePath("quiz/music.wav"));
        music.open(QIODevice::ReadWrite);
        music.resize(qint64{5} << 30);
    }
    const auto keep = [&](const char* quiz) {
        return inChild([&] {
            return history.keep(here.filePath(QString(quiz) + "/music.wav").toStdString());
        });
    };
    const Cost plainKeep = keep("small");
    const Cost sparseKeep = keep("quiz");
    report("keep a version of a sparse 5 GiB music.wav", "keep sparse", sparseKeep, plainKeep,
           onDiskKiB(QString::fromStdString(history.versions().front().stored)));
    return sparseInsert.succeeded && sparseExport.succeeded && sparseKeep.succeeded ? 0 : 1;
}
