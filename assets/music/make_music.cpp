// SPDX-License-Identifier: GPL-2.0-or-later
// Synthesises the sample quiz's background tune and writes it as a 16-bit PCM WAV file: a short
// melody in A minor over a plucked bass and a soft pad. Built and run by assets/make_music.sh.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kBeat = 60.0 / 108.0;  // seconds per beat at 108 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr double kTail = 1.5;  // seconds the last chord rings after the last bar

struct Note {
    int pitch;     // MIDI note number; 0 is a rest
    double beats;  // length
};

struct Bar {
    std::vector<Note> melody;
    // Chord roots and tones (MIDI) for the first and the second half of the bar.
    std::vector<int> firstHalf;
    std::vector<int> secondHalf;
};

// Note names as MIDI numbers.
constexpr int G3 = 55, A3 = 57, E3 = 52, F3 = 53, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67,
              Gs4 = 68, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79;
constexpr int A2 = 45, C3 = 48, D3 = 50, E2 = 40, F2 = 41, G2 = 43, Gs3 = 56, B3 = 59;

const std::vector<int> kAm = {A2, A3, C4, E4};
const std::vector<int> kF = {F2, F3, A3, C4};
const std::vector<int> kG = {G2, G3, B3, D4};
const std::vector<int> kE = {E2, E3, Gs3, D4};
const std::vector<int> kC = {C3, G3, C4, E4};
const std::vector<int> kDm = {D3, A3, D4, F4};

std::vector<Bar> score() {
    const Bar opening = {{{A4, 1}, {C5, 1}, {E5, 1.5}, {D5, 0.5}}, kAm, kAm};
    const Bar falling = {{{C5, 1}, {B4, 1}, {A4, 2}}, kF, kF};
    const Bar rising = {{{G4, 1}, {A4, 1}, {B4, 1}, {C5, 1}}, kG, kG};
    return {
        opening,
        falling,
        rising,
        {{{D5, 1}, {B4, 1}, {E5, 2}}, kE, kE},
        {{{E5, 1}, {G5, 1}, {F5, 1.5}, {E5, 0.5}}, kC, kC},
        {{{D5, 1}, {F5, 1}, {E5, 2}}, kDm, kDm},
        {{{C5, 1}, {D5, 1}, {E5, 1}, {C5, 1}}, kAm, kAm},
        {{{B4, 1}, {D5, 1}, {B4, 2}}, kE, kE},
        opening,
        falling,
        rising,
        {{{B4, 1}, {Gs4, 1}, {A4, 2}}, kE, kAm},
        {{{A4, 4}}, kAm, kAm},
    };
}

double frequency(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// Adds one voice to the mix: a few harmonics under an attack and an exponential decay.
void addTone(std::vector<double>& mix, double start, double length, int pitch, double gain,
             const std::vector<double>& harmonics, double decay, double attack) {
    const double pi2 = 2.0 * std::numbers::pi;
    const double f = frequency(pitch);
    const auto first = static_cast<std::size_t>(start * kSampleRate);
    // A short release after the note's length keeps the end free of clicks.
    const auto count = static_cast<std::size_t>((length + 0.08) * kSampleRate);
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = double(i) / kSampleRate;
        double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        if (t > length) {
            envelope *= std::max(0.0, 1.0 - (t - length) / 0.08);
        }
        double sample = 0.0;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            sample += harmonics[h] * std::sin(pi2 * f * double(h + 1) * t);
        }
        mix[first + i] += gain * envelope * sample;
    }
}

void addChord(std::vector<double>& mix, double start, double length, const std::vector<int>& chord,
              bool ring) {
    // The root plucked as bass, the other tones as a quiet pad.
    addTone(mix, start, length, chord[0], 0.42, {1.0, 0.35, 0.12}, 0.6, 0.005);
    for (std::size_t i = 1; i < chord.size(); ++i) {
        addTone(mix, start, length + (ring ? kTail : 0.0), chord[i], 0.07, {1.0, 0.2, 0.05},
                ring ? 2.0 : 1.4, 0.12);
    }
}

void writeWave(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(char((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](std::uint16_t v) {
        out.put(char(v & 0xff));
        out.put(char(v >> 8));
    };
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kSampleRate);
    put32(kSampleRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    for (const std::int16_t s : samples) {
        put16(std::uint16_t(s));
    }
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music OUT.wav\n");
        return 2;
    }
    const std::vector<Bar> bars = score();
    const double barLength = kBeat * kBeatsPerBar;
    const double total = double(bars.size()) * barLength + kTail;
    std::vector<double> mix(static_cast<std::size_t>(total * kSampleRate), 0.0);

    double start = 0.0;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const bool last = b + 1 == bars.size();
        addChord(mix, start, barLength / 2, bars[b].firstHalf, false);
        addChord(mix, start + barLength / 2, barLength / 2, bars[b].secondHalf, last);
        double at = start;
        for (const Note& note : bars[b].melody) {
            const double length = note.beats * kBeat;
            if (note.pitch != 0) {
                // A plucked string: bright at first, fading over about half a second.
                addTone(mix, at, length, note.pitch, 0.5, {1.0, 0.55, 0.3, 0.16, 0.08},
                        last ? 1.2 : 0.45, 0.006);
                // The same note an octave up, quieter, for shimmer.
                addTone(mix, at, length, note.pitch + 12, 0.08, {1.0}, 0.3, 0.006);
            }
            at += length;
        }
        start += barLength;
    }

    double peak = 0.0;
    for (const double s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    const double scale = peak > 0.0 ? 0.8 * 32767.0 / peak : 0.0;
    const auto fadeOut = static_cast<std::size_t>(kTail * kSampleRate);
    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        double s = mix[i] * scale;
        if (i + fadeOut > mix.size()) {
            s *= double(mix.size() - i) / double(fadeOut);
        }
        samples[i] = std::int16_t(std::lround(std::clamp(s, -32767.0, 32767.0)));
    }
    writeWave(argv[1], samples);
    return 0;
}
