// The built skin bundle: every picture-list entry at its size, the style sheet,
// and the digest compiled into the program.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>

#include "skin_digest.h"
#include "tests/support/temp_dir.h"
#include "ui/skin_loader.h"

namespace qel {
namespace {

// The path is relative, so the tests depend on running from bin/.
const char kSkinDir[] = "Lib/";  // tests run in bin/, beside Lib/

// One pixel size shared by every entry in the list, at 1× scale.
struct PictureList {
    int width;
    int height;
    std::vector<const char*> entries;
};

// The picture lists of the main and configuration windows, plus the window backgrounds.
const std::vector<PictureList>& Lists() {
    // A function-local static, built once on first use and shared by every test.
    static const std::vector<PictureList> lists = {
        {12, 12, {"imgUp", "imgDown"}},
        {20, 20, {"imgMicrophone", "imgMicrophone-Muted", "imgVolume", "imgSpeaker-Muted"}},
        {31, 12, {"imgMinimize-Normal", "imgMinimize-Pressed"}},
        {32, 12, {"imgClose-Normal", "imgClose-Pressed"}},
        {32,
         32,
         {"imgCallTransfer-Normal", "imgCallTransfer-Pressed", "imgCallTransfer-Abort",
          "imgCallTransfer-Send", "imgDoNotDisturb-Normal", "imgDoNotDisturb-Pressed",
          "imgHold-Normal", "imgHold-Pressed", "imgMicMute-Normal", "imgMicMute-Pressed",
          "imgRecording-Normal", "imgRecording-Pressed", "imgVoiceMessage-Normal",
          "imgVoiceMessage-Pressed"}},
        {42, 42, {"imgConfig-Normal", "imgConfig-Pressed"}},
        {90, 35, {"imgLogo"}},
        {96,
         54,
         {"imgD0-Normal", "imgD0-Pressed", "imgD5-Normal", "imgD5-Pressed", "imgD8-Normal",
          "imgD8-Pressed"}},
        {96, 55, {"imgD2-Normal", "imgD2-Pressed"}},
        {96, 56, {"imgDilal-Normal", "imgDilal-Pressed", "imgHangup-Normal", "imgHangup-Pressed"}},
        {98,
         54,
         {"imgD4-Normal", "imgD4-Pressed", "imgD7-Normal", "imgD7-Pressed", "imgDStar-Normal",
          "imgDStar-Pressed"}},
        {98, 55, {"imgD1-Normal", "imgD1-Pressed"}},
        {98, 56, {"imgCallHist-Normal", "imgCallHist-Pressed", "imgCallHist-Disabled"}},
        {99,
         54,
         {"imgD6-Normal", "imgD6-Pressed", "imgD9-Normal", "imgD9-Pressed", "imgDPoundKey-Normal",
          "imgDPoundKey-Pressed"}},
        {99, 55, {"imgD3-Normal", "imgD3-Pressed"}},
        {99, 56, {"imgClear-Normal", "imgClear-Pressed"}},
        {190, 24, {"imgAppName", "imgConfigBanner"}},
        {310, 587, {"imgBackGround"}},
        {293, 148, {"imgDisplay"}},
        {293, 20, {"imgTopBar"}},
        {293, 318, {"imgBgRinging"}},
    };
    return lists;
}

// Every test starts with the Lib/SkinQel bundle loaded, even after an earlier test loaded another
// bundle.
class SkinBundleTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(LoadSkinBundle(kSkinDir, "SkinQel")); }
};

// Each entry must exist as ":/skin/<name>.png" at the list's size and "@2x.png" at double. For
// example, imgUp is 12×12 and 24×24. The 1× image must have alpha, and SkinPicture must resolve
// the bare name.
TEST_F(SkinBundleTest, EveryEntryHasItsSizeAtOneAndTwoTimesScale) {
    for (const auto& list : Lists()) {
        for (const char* entry : list.entries) {
            SCOPED_TRACE(entry);
            const QString base = QStringLiteral(":/skin/") + QLatin1String(entry);
            const QImage normal(base + QStringLiteral(".png"));
            const QImage large(base + QStringLiteral("@2x.png"));
            EXPECT_EQ(normal.size(), QSize(list.width, list.height));
            EXPECT_EQ(large.size(), QSize(2 * list.width, 2 * list.height));
            EXPECT_TRUE(normal.hasAlphaChannel());
            EXPECT_FALSE(SkinPicture(QLatin1String(entry)).isNull());
        }
    }
}

// Only "-Normal" entries are checked: each is paired with the same name ending "-Pressed", and the
// two images must differ. Entries such as the -Abort, -Send and -Disabled pictures have no pair
// and are skipped.
TEST_F(SkinBundleTest, NormalAndPressedPicturesDiffer) {
    for (const auto& list : Lists()) {
        for (const char* entry : list.entries) {
            const QString name = QLatin1String(entry);
            if (!name.endsWith(QStringLiteral("-Normal"))) continue;
            SCOPED_TRACE(entry);
            QString pressed = name;
            pressed.replace(QStringLiteral("-Normal"), QStringLiteral("-Pressed"));
            EXPECT_NE(SkinPicture(name).toImage(), SkinPicture(pressed).toImage());
        }
    }
}

// An unknown name and a name climbing out with "../" both give a null pixmap.
TEST_F(SkinBundleTest, UnknownEntryIsANullPicture) {
    EXPECT_TRUE(SkinPicture(QStringLiteral("imgNoSuchPicture")).isNull());
    EXPECT_TRUE(SkinPicture(QStringLiteral("../imgUp")).isNull());
}

TEST_F(SkinBundleTest, StyleSheetStylesTheDisplayLabels) {
    const QString qss = SkinStyleSheet();
    EXPECT_TRUE(qss.contains(QStringLiteral("#lblStatus")));
    EXPECT_TRUE(qss.contains(QStringLiteral("#cboNumber")));
}

// The MD5 of the bundle file, as upper-case hex, must equal kSkinDigest. Sixteen digest bytes make
// the 32 hex characters checked last.
TEST_F(SkinBundleTest, FileDigestIsTheCompiledInOne) {
    QFile file(QStringLiteral("Lib/SkinQel.asz"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray md5 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    EXPECT_EQ(md5.toHex().toUpper().toStdString(), std::string(kSkinDigest));
    EXPECT_EQ(std::string(kSkinDigest).size(), 32u);
}

// A missing bundle, 4096 bytes of junk and an empty name all fail to load. Afterwards the picture
// and style sheet from SetUp's load are still served.
TEST_F(SkinBundleTest, MissingOrBrokenBundleKeepsTheLoadedSkin) {
    test::TempDir dir;
    test::WriteFile(dir.path() / "Broken.asz", std::string(4096, 'x'));
    EXPECT_FALSE(LoadSkinBundle(dir.str(), "SkinQel"));
    EXPECT_FALSE(LoadSkinBundle(dir.str(), "Broken"));
    EXPECT_FALSE(LoadSkinBundle(dir.str(), ""));
    EXPECT_FALSE(SkinPicture(QStringLiteral("imgUp")).isNull());
    EXPECT_FALSE(SkinStyleSheet().isEmpty());
}

// A byte-for-byte copy loads under another name, and loading the original again afterwards still
// succeeds.
TEST_F(SkinBundleTest, AnotherBundleReplacesTheLoadedOne) {
    test::TempDir dir;
    test::WriteFile(dir.path() / "Copy.asz", test::ReadFile("Lib/SkinQel.asz"));
    ASSERT_TRUE(LoadSkinBundle(dir.str(), "Copy"));
    EXPECT_FALSE(SkinPicture(QStringLiteral("imgD5-Normal")).isNull());
    ASSERT_TRUE(LoadSkinBundle(kSkinDir, "SkinQel"));
    EXPECT_FALSE(SkinPicture(QStringLiteral("imgD5-Normal")).isNull());
}

}  // namespace
}  // namespace qel
