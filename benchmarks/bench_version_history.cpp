// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping a version of a sparse 5 GiB music.wav (4 KiB of data at each end) beside keeping one
// of a dense 16 MiB file: the time of each, and the process's peak memory beside the 512 MiB
// budget. Each keep follows a changed byte, so that each is a new version.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ratio_reporter.h"
#include "version_history.h"

namespace {

constexpr off_t kSparseSize = off_t{5} << 30;
constexpr off_t kDenseSize = off_t{16} << 20;
constexpr long kBudgetMiB = 512;

const std::string& scratch() {
    static const std::string folder = [] {
        char name[] = "/tmp/tovrin-bench-history-XXXXXX";
        return std::string(::mkdtemp(name));
    }();
    return folder;
}

std::string sparseFile() {
    const std::string name = scratch() + "/music.wav";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string ends(4096, 'w');
    if (fd < 0 || ::ftruncate(fd, kSparseSize) != 0 ||
        ::pwrite(fd, ends.data(), ends.size(), 0) != ssize_t(ends.size()) ||
        ::pwrite(fd, ends.data(), ends.size(), kSparseSize - off_t(ends.size())) !=
            ssize_t(ends.size())) {
        std::perror(name.c_str());
        std::exit(1);
    }
    ::close(fd);
    return name;
}

std::string denseFile() {
    const std::string name = scratch() + "/page.nvk";
    std::string bytes(static_cast<std::size_t>(kDenseSize), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return name;
}

// The peak resident memory since the last reset, in MiB. Writing 5 to clear_refs starts the
// peak afresh, so that each benchmark shows its own.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
long peakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::map<std::string, long>& peaks() {
    static std::map<std::string, long> peaks;
    return peaks;
}

// The disk the newest version of `history` takes, in KiB.
long newestOnDiskKiB(const tovrin::editor::VersionHistory& history) {
    const auto versions = history.versions();
    struct stat status {};
    if (versions.empty() || ::stat(versions.front().stored.c_str(), &status) != 0) {
        return -1;
    }
    return long(status.st_blocks) / 2;
}

std::map<std::string, long>& onDisk() {
    static std::map<std::string, long> onDisk;
    return onDisk;
}

void keepEach(benchmark::State& state, const std::string& name, const std::string& run) {
    tovrin::editor::VersionHistory versions(scratch() + "/history-" + run);
    const int fd = ::open(name.c_str(), O_WRONLY);
    char mark = 0;
    resetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        ++mark;
        if (::pwrite(fd, &mark, 1, 0) != 1) {
            state.SkipWithError("the file cannot be changed");
        }
        state.ResumeTiming();
        if (!versions.keep(name)) {
            state.SkipWithError("no version kept");
        }
    }
    ::close(fd);
    const long peak = peakMiB();
    state.counters["peak_MiB"] = double(peak);
    state.counters["budget_MiB"] = double(kBudgetMiB);
    peaks()[run] = std::max(peaks()[run], peak);
    onDisk()[run] = newestOnDiskKiB(versions);
}

void KeepSparse5GiB(benchmark::State& state) {
    static const std::string name = sparseFile();
    keepEach(state, name, "KeepSparse5GiB");
}

void KeepDense16MiB(benchmark::State& state) {
    static const std::string name = denseFile();
    keepEach(state, name, "KeepDense16MiB");
}

BENCHMARK(KeepSparse5GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(KeepDense16MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    const int result =
        tovrin::bench::runWithRatios(argc, argv, {{"KeepSparse5GiB", "KeepDense16MiB"}});
    const long sparse = peaks()["KeepSparse5GiB"];
    const long dense = peaks()["KeepDense16MiB"];
    std::printf("peak memory KeepSparse5GiB: %ld MiB, KeepDense16MiB: %ld MiB, budget %ld MiB\n",
                sparse, dense, kBudgetMiB);
    if (dense > 0) {
        std::printf("ratio peak memory KeepSparse5GiB / KeepDense16MiB: %.2f\n",
                    double(sparse) / double(dense));
    }
    std::printf("newest version on disk: sparse %ld KiB of %lld MiB, dense %ld KiB of %lld MiB\n",
                onDisk()["KeepSparse5GiB"], static_cast<long long>(kSparseSize >> 20),
                onDisk()["KeepDense16MiB"], static_cast<long long>(kDenseSize >> 20));
    std::error_code error;
    std::filesystem::remove_all(scratch(), error);
    return result;
}
