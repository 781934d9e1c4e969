#pragma once
// The main window with the real controller and engine wrapper on the scripted control,
// a settings file of its own, and the real (offscreen) message boxes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "platform/folders.h"
#include "tests/support/fake_vax_control.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"
#include "ui/skin_picture.h"
#include "ui/untPrincipal.h"

namespace qel::test {

class PrincipalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllRecords();
        AppInfo.bIsRunning = true;
        AppInfo.sUserHomePath = home.str();
        AppInfo.sAppFilePath = ExecutableFolder();
        ASSERT_TRUE(ForceDirectories(home.str() + "Lib/"));
        WriteFile(home.path() / "Lib/Config.ht", "[APP]\r\n");
        SetMessageBoxes(&boxes);
        TValidateServices devices;
        devices.listSoundDevices = [] { return SoundDeviceLists{{"Mic"}, {"Speaker"}}; };
        validate = std::make_unique<TValidate>(devices);
        Validate = validate.get();
        ASSERT_FALSE(AppInfo.bForceAppTerminate);
        vax = std::make_unique<TVax>(control, *validate, validate->HangupLock);
        validate->AttachEngine(vax.get());
        ConfigInfo.sUserName = "1001";
    }
    void TearDown() override {
        principal.reset();
        validate->AttachEngine(nullptr);
        vax.reset();
        Validate = nullptr;
        validate.reset();
        SetMessageBoxes(nullptr);
    }
    // The window, created and shown on first use.
    TfrmPrincipal& Window() {
        if (!principal) {
            principal = std::make_unique<TfrmPrincipal>();
            principal->show();
        }
        return *principal;
    }
    template <typename T = QWidget>
    T* Child(const char* name) {
        T* w = Window().findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TSkinButton* Button(const char* name) { return Child<TSkinButton>(name); }
    QString Picture(const char* name) { return Button(name)->picture(); }
    QComboBox* Box() { return Child<QComboBox>("cboNumber"); }
    QLineEdit* Edit() { return Box()->lineEdit(); }
    // The line in `state`, shown as the engine's events would show it.
    void Line(TVaxSIPState_OPT state) {
        Window();
        VaxSIPInfo.tSIPState = state;
        Validate->SetState(false, 0);
    }
    // Keys typed into the focused number box, as the user types them.
    void Type(const char* keys) { QTest::keyClicks(Edit(), QLatin1String(keys)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Edit(), key, modifiers);
    }
    // Pointer entering and leaving a control.
    static void Enter(QWidget* w) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &event);
    }
    static void Leave(QWidget* w) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w, &event);
    }

    TempDir home;
    QtMessageBoxes boxes;
    ModalDriver driver;
    FakeVaxControl control;
    std::unique_ptr<TValidate> validate;
    std::unique_ptr<TVax> vax;
    std::unique_ptr<TfrmPrincipal> principal;
};

}  // namespace qel::test
