// SPDX-License-Identifier: GPL-2.0-or-later
// Opening ten minutes of music beside ten seconds of it, as the reader's start-up does: the time
// from a fresh process to an open music device, and the resident memory then. Each round runs
// both in new processes, one after the other; the ratios are of the medians. Run under a sound
// server (scripts/bench.sh starts a private one).
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "application.h"
#include "media_player.h"
#include "soak_memory.h"
#include "wave_fixture.h"

namespace {

constexpr int kRounds = 9;

struct Figures {
    double seconds = 0;
    double residentMiB = 0;
};

// In a child process: the application, the player, and Open on the folder's music.wav.
Figures openInNewProcess(const QString& folder) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        const auto started = std::chrono::steady_clock::now();
        Figures figures;
        {
            tovrin::Application app("bench_music_open");
            QDir::setCurrent(folder);
            tovrin::reader::MediaPlayer player;
            player.Open();
            figures.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            figures.residentMiB =
                double(tovrin::test::measureMemory().residentBytes) / (1024 * 1024);
        }
        (void)!::write(pipe[1], &figures, sizeof figures);
        _exit(0);
    }
    ::close(pipe[1]);
    Figures figures;
    const bool read = ::read(pipe[0], &figures, sizeof figures) == sizeof figures;
    ::close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read ? figures : Figures{};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    QTemporaryDir dir;
    for (const auto& [name, seconds] : {std::pair{"short", 10}, std::pair{"long", 600}}) {
        QDir(dir.path()).mkdir(name);
        tovrin::test::writeSilentWave(dir.filePath(QString(name) + "/music.wav"), seconds);
    }
    std::vector<double> shortTime, longTime, shortMemory, longMemory;
    for (int round = 0; round < kRounds; ++round) {
        const Figures brief = openInNewProcess(dir.filePath("short"));
        const Figures lengthy = openInNewProcess(dir.filePath("long"));
        if (brief.seconds <= 0 || lengthy.seconds <= 0) {
            std::fprintf(stderr, "the music did not open: is a sound server running?\n");
            return 1;
        }
        shortTime.push_back(brief.seconds);
        longTime.push_back(lengthy.seconds);
        shortMemory.push_back(brief.residentMiB);
        longMemory.push_back(lengthy.residentMiB);
        std::printf("round %d: 10 s: %.1f ms, %.1f MiB; 10 min: %.1f ms, %.1f MiB\n", round + 1,
                    brief.seconds * 1000, brief.residentMiB, lengthy.seconds * 1000,
                    lengthy.residentMiB);
    }
    std::printf("median: 10 s: %.1f ms, %.1f MiB; 10 min: %.1f ms, %.1f MiB\n",
                median(shortTime) * 1000, median(shortMemory), median(longTime) * 1000,
                median(longMemory));
    std::printf("ratio music open time 10 min / 10 s: %.2f\n",
                median(longTime) / median(shortTime));
    std::printf("ratio music open memory 10 min / 10 s: %.2f\n",
                median(longMemory) / median(shortMemory));
    return 0;
}
