#include "media/wav_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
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

std::string NewTempWav(const std::string& purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("qel-" + purpose + "-XXXXXX.wav")).string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return {};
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
