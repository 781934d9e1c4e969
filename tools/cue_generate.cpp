// Writes the cue sounds described in a tone file as 16-bit mono PCM WAVs.
// Usage: cue_generate <cue_tones.txt> <output folder>
// The same description always gives the same bytes.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Segment {
    // Only the fields that match the kind are used: a silence uses only ms, and everyMs is read
    // only for a warble.
    enum Kind { kTone, kWarble, kSilence } kind = kSilence;
    std::vector<double> freqs;  // mixed for a tone, alternating for a warble
    int ms = 0;
    int everyMs = 0;
};

struct Sound {
    std::string file;
    int rate = 0;
    // Set by a "level" item anywhere on the line and applied to every segment of the sound at
    // synthesis, including segments listed before it.
    double level = 0.5;
    std::vector<Segment> segments;
};

constexpr int kFadeMs = 5;
constexpr int kMaxMs = 60'000;

std::string Trim(const std::string& s) {
    // A string made only of spaces, tabs and carriage returns trims to empty.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(Trim(part));
    return out;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

int Number(const std::string& text, int lo, int hi) {
    std::size_t used = 0;
    int value = 0;
    try {
        // An out-of-range value makes stoi throw, which is reported as "not a number".
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        throw std::runtime_error("not a number: '" + text + "'");
    }
    // "12ms" stops parsing after 2 of its 4 characters, so trailing text is rejected instead of
    // being ignored.
    if (used != text.size()) throw std::runtime_error("not a number: '" + text + "'");
    if (value < lo || value > hi) {
        throw std::runtime_error(text + " is outside " + std::to_string(lo) + ".." +
                                 std::to_string(hi));
    }
    return value;
}

void Expect(const std::vector<std::string>& w, std::size_t i, const std::string& unit) {
    if (i >= w.size() || w[i] != unit) throw std::runtime_error("expected '" + unit + "'");
}

std::vector<double> Frequencies(const std::string& text, char sep, int rate) {
    std::vector<double> out;
    // The upper bound stays below half the sample rate: at 8000 Hz a frequency must lie in
    // 20..3999.
    for (const auto& f : Split(text, sep)) out.push_back(Number(f, 20, rate / 2 - 1));
    return out;
}

void ParseItem(const std::string& item, Sound& sound) {
    const auto w = Words(item);
    if (w.empty()) throw std::runtime_error("empty item");
    const std::string& kind = w[0];
    if (kind == "rate" && w.size() == 3) {
        Expect(w, 2, "Hz");
        sound.rate = Number(w[1], 8000, 48000);
        return;
    }
    // Frequencies are checked against the rate, so the rate must be known before any other item is
    // read.
    if (sound.rate == 0) throw std::runtime_error("the first item must be the rate");
    Segment seg;
    if (kind == "level" && w.size() == 3) {
        Expect(w, 2, "%");
        // "level 40 %" becomes 0.4.
        sound.level = Number(w[1], 1, 100) / 100.0;
        return;
    } else if (kind == "tone" && w.size() == 5) {
        Expect(w, 2, "Hz");
        Expect(w, 4, "ms");
        seg.kind = Segment::kTone;
        seg.freqs = Frequencies(w[1], '+', sound.rate);
        seg.ms = Number(w[3], 1, kMaxMs);
    } else if (kind == "warble" && w.size() == 8) {
        Expect(w, 2, "Hz");
        Expect(w, 4, "ms");
        Expect(w, 5, "every");
        Expect(w, 7, "ms");
        seg.kind = Segment::kWarble;
        seg.freqs = Frequencies(w[1], '/', sound.rate);
        // Synthesize alternates between exactly two frequencies by index, so any other count is
        // refused here.
        if (seg.freqs.size() != 2) throw std::runtime_error("a warble has two frequencies");
        seg.ms = Number(w[3], 1, kMaxMs);
        seg.everyMs = Number(w[6], 1, kMaxMs);
    } else if (kind == "silence" && w.size() == 3) {
        Expect(w, 2, "ms");
        seg.ms = Number(w[1], 1, kMaxMs);
    } else {
        throw std::runtime_error("unknown item '" + item + "'");
    }
    sound.segments.push_back(seg);
}

Sound ParseLine(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("missing ':' after the file name");
    Sound sound;
    sound.file = Trim(line.substr(0, colon));
    // Only a plain name: the output must stay in the output folder.
    if (sound.file.empty() || sound.file.find_first_of("/\\") != std::string::npos ||
        sound.file[0] == '.') {
        throw std::runtime_error("bad file name '" + sound.file + "'");
    }
    for (const auto& item : Split(line.substr(colon + 1), ';')) ParseItem(item, sound);
    if (sound.segments.empty()) throw std::runtime_error("no sound in '" + sound.file + "'");
    return sound;
}

std::vector<std::int16_t> Synthesize(const Sound& sound) {
    std::vector<std::int16_t> pcm;
    const double twoPi = 2.0 * std::numbers::pi;
    for (const auto& seg : sound.segments) {
        // Milliseconds become samples: 100 ms at 8000 Hz gives 800 samples.
        const long n = static_cast<long>(seg.ms) * sound.rate / 1000;
        if (seg.kind == Segment::kSilence) {
            pcm.insert(pcm.end(), static_cast<std::size_t>(n), 0);
            continue;
        }
        // At 8000 Hz the fade is 40 samples; a segment of 60 samples caps it at 30, so the fade in
        // and fade out never overlap.
        const long fade = std::min<long>(static_cast<long>(kFadeMs) * sound.rate / 1000, n / 2);
        // At 8000 Hz with "every 250 ms" the step is 2000, so samples 0..1999 use the first
        // frequency and 2000..3999 the second.
        const long step = static_cast<long>(seg.everyMs) * sound.rate / 1000;
        std::vector<double> phase(seg.freqs.size(), 0.0);
        for (long i = 0; i < n; ++i) {
            double value = 0.0;
            if (seg.kind == Segment::kTone) {
                for (std::size_t k = 0; k < seg.freqs.size(); ++k) {
                    value += std::sin(phase[k]);
                    // The phase is wrapped into 0..2π so it stays small over a 60-second tone.
                    phase[k] = std::fmod(phase[k] + twoPi * seg.freqs[k] / sound.rate, twoPi);
                }
                // Dividing by the number of mixed frequencies keeps the sum within ±1, and with
                // the level at most 1 the result stays within 16-bit range.
                value /= static_cast<double>(seg.freqs.size());
            } else {
                // One running phase keeps the switch between the two frequencies smooth.
                const double f = seg.freqs[static_cast<std::size_t>((i / step) % 2)];
                value = std::sin(phase[0]);
                phase[0] = std::fmod(phase[0] + twoPi * f / sound.rate, twoPi);
            }
            double env = 1.0;
            const long edge = std::min(i, n - 1 - i);
            // A raised-cosine envelope: 0 at the first and last sample, 0.5 halfway through the
            // fade, and 1 beyond it.
            if (edge < fade) env = 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
            pcm.push_back(
                static_cast<std::int16_t>(std::lround(value * env * sound.level * 32767)));
        }
    }
    return pcm;
}

void Put(std::string& out, std::uint32_t v, int bytes) {
    // Little-endian: 0x1234 with 2 bytes writes 0x34 and then 0x12.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string WaveBytes(const std::vector<std::int16_t>& pcm, int rate) {
    const auto dataSize = static_cast<std::uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    // The RIFF size is the file size minus 8, that is the 36 header bytes after it plus the data.
    Put(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, static_cast<std::uint32_t>(rate), 4);
    // The byte rate is rate × 2 and the block align is 2, since each mono 16-bit sample takes two
    // bytes.
    Put(out, static_cast<std::uint32_t>(rate * 2), 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, dataSize, 4);
    // A negative sample such as -1 becomes 0xFFFF, which is its two's-complement bit pattern.
    for (std::int16_t s : pcm) Put(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cue_generate <cue_tones.txt> <output folder>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::vector<Sound> sounds;
    std::string line;
    // The line number counts blank and comment lines too, so error positions match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        try {
            // The whole file is parsed before anything is written, so a bad line leaves the output
            // folder untouched.
            sounds.push_back(ParseLine(line));
        } catch (const std::exception& e) {
            std::cerr << argv[1] << ":" << number << ": " << e.what() << "\n";
            return 1;
        }
    }
    for (const auto& sound : sounds) {
        const std::string path = std::string(argv[2]) + "/" + sound.file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << WaveBytes(Synthesize(sound), sound.rate);
        // Flushing checks that the bytes actually reached the file; a failure stops the run, but
        // files written earlier stay.
        if (!out.flush()) {
            std::cerr << path << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}
