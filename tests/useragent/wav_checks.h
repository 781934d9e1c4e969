#pragma once
// Checks of a recorded WAV file shared by the control's tests.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <string>

namespace qel::test {

// The header's RIFF and data sizes are what the file holds, and sox reads it without a warning.
inline void ExpectWavSizesMatchTheFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), bytes.size() - 8u);
    const qsizetype data = bytes.indexOf("data", 12);
    ASSERT_GT(data, 0);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + data + 4), bytes.size() - data - 8u);
    QProcess sox;
    sox.start("sox", {QString::fromStdString(path), "-n", "stat"});
    ASSERT_TRUE(sox.waitForFinished(10000));
    EXPECT_EQ(sox.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(sox.readAllStandardError());
    EXPECT_FALSE(err.contains("WARN") || err.contains("premature")) << err.toStdString();
}

}  // namespace qel::test
