/*
 * Writes and repairs RIFF/WAVE files through Qt file I/O. WriteWav builds a 44-byte mono 16-bit
 * PCM header and the little-endian samples in memory, then writes them in one call. FinishWavSizes
 * walks an existing file's chunks to "data" and rewrites both size fields from the file's real
 * length. NewTempWav reserves a unique temporary file.
 */
#include "media/wav_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <filesystem>

namespace qel::media {
namespace {

void Put32(std::vector<char>& out, uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.insert(out.end(), b, b + 4);
}

void Put16(std::vector<char>& out, uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    out.insert(out.end(), b, b + 2);
}

}  // namespace

bool FinishWavSizes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadWrite)) return false;
    const qint64 size = file.size();
    char head[12];
    // Under 44 bytes there is no room for a full header; above 0xFFFFFFFF the sizes no longer fit
    // the 32-bit fields.
    if (size < 44 || size > 0xFFFFFFFFll || file.read(head, 12) != 12 ||
        std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    // Chunks up to "data"; the samples run from there to the end of the file.
    qint64 at = 12;
    for (;;) {
        char chunk[8];
        if (!file.seek(at) || file.read(chunk, 8) != 8) return false;
        const qint64 length = qFromLittleEndian<quint32>(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) break;
        // Chunk bodies are padded to an even length: a chunk of length 25 at 12 moves `at` to 12 +
        // 8 + 25 + 1 = 46.
        at += 8 + length + (length & 1);
        if (at + 8 > size) return false;
    }
    char value[4];
    // The data size is every byte after the data chunk's 8-byte header: in a 1044-byte file with
    // "data" at 36, it is 1000.
    qToLittleEndian(static_cast<quint32>(size - at - 8), value);
    if (!file.seek(at + 4) || file.write(value, 4) != 4) return false;
    // The RIFF size leaves out its own "RIFF" tag and size field, so 1044 - 8 = 1036.
    qToLittleEndian(static_cast<quint32>(size - 8), value);
    return file.seek(4) && file.write(value, 4) == 4;
}

std::string NewTempWav(const std::string& purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("qel-" + purpose + "-XXXXXX.wav")).string();
    // Replaces XXXXXX while keeping the 4-character ".wav" suffix, and creates the file
    // exclusively, so an existing name is never reused.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return {};
    // Only the name is needed; the empty file stays to hold the name until it is written.
    close(fd);
    return pattern;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<char> wav;
    wav.reserve(44 + dataBytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    Put32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, 1);  // mono
    Put32(wav, static_cast<uint32_t>(rate));
    // Byte rate of mono 16-bit samples: 8000 Hz gives 16000 bytes a second; the block alignment
    // below is 2 bytes.
    Put32(wav, static_cast<uint32_t>(rate * 2));
    Put16(wav, 2);
    Put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, dataBytes);
    for (int16_t s : samples) Put16(wav, static_cast<uint16_t>(s));
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(wav.data(), static_cast<qint64>(wav.size())) ==
           static_cast<qint64>(wav.size());
}

}  // namespace qel::media
