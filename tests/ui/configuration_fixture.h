#pragma once
// The configuration window with the real controller, the engine wrapper on the scripted
// control (two microphones, three speakers), a settings file of its own and the real
// (offscreen) message boxes. The window is shown without a modal loop so that a test can
// drive it between steps; Save and Cancel close it as they do in use.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "platform/folders.h"
#include "tests/support/fake_vax_control.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"
#include "ui/untConfiguration.h"

namespace qel::test {

class ConfigurationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllRecords();
        LanguageIndex = 0;
        AppInfo.bIsRunning = true;
        AppInfo.sUserHomePath = home.str();
        AppInfo.sAppFilePath = ExecutableFolder();
        ASSERT_TRUE(ForceDirectories(home.str() + "Lib/"));
        WriteFile(ConfigFile(), kFileText);
        SetMessageBoxes(&boxes);
        TValidateServices devices;
        devices.listSoundDevices = [] { return SoundDeviceLists{{"Mic A"}, {"Spk A"}}; };
        validate = std::make_unique<TValidate>(devices);
        ASSERT_FALSE(AppInfo.bForceAppTerminate);
        Validate = validate.get();
        validate->AttachView(&view);
        control.SetInputDevices({"Mic A", "Mic B"});
        control.SetOutputDevices({"Spk A", "Spk B", "Spk C"});
        vax = std::make_unique<TVax>(control, *validate, validate->HangupLock);
        validate->AttachEngine(vax.get());
        window.AttachEngine(vax.get());
        // A complete configuration as the window would save it.
        ConfigInfo.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
        VaxSIPInfo.nAudioDeviceIn = 0;
        VaxSIPInfo.nAudioDeviceOut = 1;
        VaxSIPInfo.nAudioDeviceRing = 2;
    }
    void TearDown() override {
        window.hide();
        validate->AttachEngine(nullptr);
        vax.reset();
        Validate = nullptr;
        validate.reset();
        SetMessageBoxes(nullptr);
        LanguageIndex = 0;
    }

  public:
    // Helpers, open to the tables of steps in the tests.
    std::filesystem::path ConfigFile() const { return home.path() / "Lib/Config.ht"; }

    void Open() {
        window.show();
        ASSERT_TRUE(window.isVisible());
    }
    template <typename T = QWidget>
    T* Child(const char* name) {
        T* w = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
    std::string Text(const char* name) { return Edit(name)->text().toStdString(); }
    // Replaces the field's text by typing, as a user does.
    void Type(const char* name, const QString& text) {
        QLineEdit* edit = Edit(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void TypeInCombo(const char* name, const QString& text) {
        QComboBox* combo = Child<QComboBox>(name);
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), text);
    }
    void Click(const char* name) {
        auto* button = Child<QAbstractButton>(name);
        // A check box or radio button takes clicks on its mark, at the left.
        const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        const QPoint at = marked ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    void Page(const char* toolButton) { Click(toolButton); }
    // Clicks the row of a list, as a user picks an entry.
    void ClickRow(const char* list, int row) {
        auto* widget = Child<QListWidget>(list);
        const QRect place = widget->visualItemRect(widget->item(row));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, place.center());
    }
    QStringList Items(const char* list) {
        QStringList out;
        auto* widget = Child<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i) out << widget->item(i)->text();
        return out;
    }
    // The Save of the page on show.
    void Save() { Press("Save"); }
    void Cancel() { Press("Cancel"); }
    void Press(const char* which) {
        for (auto* button : window.findChildren<QPushButton*>())
            if (button->objectName().endsWith(QLatin1String(which)) && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no visible " << which << " button";
    }
    // The page on show, by name.
    std::string CurrentPage() {
        return Child<QTabWidget>("pgcConfiguration")->currentWidget()->objectName().toStdString();
    }
    std::string Focused() {
        QWidget* focus = window.focusWidget();
        return focus ? focus->objectName().toStdString() : "";
    }
    std::string LastBox() const {
        return driver.BoxTexts().empty() ? "" : driver.BoxTexts().back();
    }

    static constexpr const char* kFileText = "[APP]\r\n";
    TempDir home;
    QtMessageBoxes boxes;
    ModalDriver driver;
    RecordingView view;
    FakeVaxControl control;
    std::unique_ptr<TValidate> validate;
    std::unique_ptr<TVax> vax;
    TfrmConfiguration window;
};

}  // namespace qel::test
