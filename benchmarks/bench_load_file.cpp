// SPDX-License-Identifier: GPL-2.0-or-later
// Loading a 64 MiB project file with mixed line breaks, beside a plain read of the same file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "project_document.h"
#include "ratio_reporter.h"

namespace {

// The static's initialiser writes the file on the first call only. Both benchmarks call this
// before their timed loops, so they share one file and its creation is not measured.
const std::string& sampleFile() {
    static const std::string path = [] {
        const std::string name = "/tmp/tovrin-bench-64mib.nvk";
        std::mt19937 random(7);
        std::string text;
        constexpr std::size_t kSize = std::size_t{64} << 20;
        // The last line may start one byte short of kSize and add up to 99 letters and a two-byte
        // break, 100 bytes over, so the spare 128 prevents a reallocation.
        text.reserve(kSize + 128);
        const char* breaks[] = {"\r\n", "\n", "\r"};
        while (text.size() < kSize) {
            const std::size_t length = 20 + random() % 80;
            for (std::size_t i = 0; i < length; ++i) {
                text += static_cast<char>(0xC0 + random() % 64);  // Cyrillic letters
            }
            // At least 20 letters follow each break, so a lone CR never joins a following LF into
            // one CR LF.
            text += breaks[random() % 3];
        }
        std::ofstream(name, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
        return name;
    }();
    return path;
}

void PlainRead(benchmark::State& state) {
    const std::string& path = sampleFile();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat status {};
        ::fstat(fd, &status);
        const auto size = static_cast<std::size_t>(status.st_size);
        // Plain new[] leaves the bytes uninitialised, which keeps a 64 MiB zero fill out of the
        // baseline.
        std::unique_ptr<char[]> bytes(new char[size]);
        std::size_t done = 0;
        while (done < size) {
            // A read may return fewer bytes than asked, so each one continues at done; end of file
            // or an error stops the loop.
            const ssize_t got = ::read(fd, bytes.get() + done, size - done);
            if (got <= 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    }
}

void LoadFileAndLineCount(benchmark::State& state) {
    const std::string& path = sampleFile();
    for (auto _ : state) {
        // A new document for each iteration puts its construction and destruction inside the
        // measured time.
        tovrin::ProjectDocument document;
        document.LoadFile(path);
        benchmark::DoNotOptimize(document.LineCount());
    }
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFileAndLineCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const int result =
        tovrin::bench::runWithRatios(argc, argv, {{"LoadFileAndLineCount", "PlainRead"}});
    // If a filter ran neither benchmark, this call first creates the file, then removes it.
    std::remove(sampleFile().c_str());
    return result;
}
