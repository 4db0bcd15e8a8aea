// SPDX-License-Identifier: GPL-2.0-or-later
// CPU time of the reader's media player while music plays for 10 s, beside paplay playing the
// same file for as long. Run through run_music_cpu.sh, which starts a sound server.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "application.h"
#include "media_player.h"
#include "wave_fixture.h"

namespace {

// Both players are measured over this same span. main makes the tone 2 s longer, 12 000 ms, so
// paplay is still playing when its signal comes.
constexpr int kPlayMs = 10'000;
constexpr int kRounds = 3;

double seconds(const timeval& time) {
    return time.tv_sec + time.tv_usec / 1e6;
}

double cpuOf(const rusage& usage) {
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The figure covers the child's whole life, start-up included. wait4 reports that one child's
// usage, so earlier rounds do not add to it.
double paplayCpu(const QString& file) {
    const pid_t child = fork();
    if (child == 0) {
        execlp("paplay", "paplay", file.toLocal8Bit().constData(), static_cast<char*>(nullptr));
        // Reached if paplay could not be started. _exit skips the exit handlers and stdio buffers
        // inherited from the parent, which would otherwise run or be written twice.
        _exit(127);
    }
    usleep(kPlayMs * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return cpuOf(usage);
}

// RUSAGE_SELF counts the process from its start, all threads together, so the difference removes
// the tone's writing and earlier rounds. The player's construction and destruction fall outside
// the two readings.
double playerCpu() {
    tovrin::reader::MediaPlayer player;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    player.Open();
    player.Play();
    QTimer::singleShot(kPlayMs, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    return cpuOf(after) - cpuOf(before);
}

// Takes a copy, so the caller's order stays. The list must not be empty; three rounds give index
// 1, the middle one.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Also makes the tone for the whole-reader measurement of run_reader_music_cpu.sh.
    if (argc == 4 && std::string_view(argv[1]) == "--write-tone") {
        tovrin::test::writeToneWave(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    tovrin::Application app("bench_music_cpu");
    QTemporaryDir dir;
    // Open is given no path, so the working directory must be set before the first round.
    QDir::setCurrent(dir.path());
    tovrin::test::writeToneWave("music.wav", kPlayMs + 2000);

    std::vector<double> reader;
    std::vector<double> paplay;
    for (int round = 0; round < kRounds; ++round) {
        reader.push_back(playerCpu());
        paplay.push_back(paplayCpu(dir.filePath("music.wav")));
        std::printf("round %d: player %.3f s, paplay %.3f s of CPU\n", round + 1, reader.back(),
                    paplay.back());
    }
    std::printf("median CPU over %d s: player %.3f s, paplay %.3f s\n", kPlayMs / 1000,
                median(reader), median(paplay));
    std::printf("ratio player / paplay (medians): %.2f\n", median(reader) / median(paplay));
    return 0;
}
