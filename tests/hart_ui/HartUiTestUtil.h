#pragma once

// A network on the scripted line with one simulated device, the windows of devicewindows_hart
// registered, the dialog service scripted, and the programming window opened
// modally from the device's controller.

#include "../hart/HartNetworkTestUtil.h"

#include "DevHartGeneric.h"
#include "DevIdentDataHolder.h"
#include "HARTGenericPrgWForm.h"
#include "HartUiWindows.h"
#include "ModalDialogHelper.h"
#include "ScriptedDialogService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace hartuitest {

using hartnettest::Hart5Key;
using hartnettest::Hart7Key;

struct TPrgWinFixture : hartnettest::TNetFixture
{
    TScriptedDialogService Dialogs;
    THART_Generic *Engine = nullptr;
    TDev_HartGeneric *Controller = nullptr;

    // Adds the device's controller to the network; answers its engine.
    using TAddDevice = std::function<THART_Generic *(hartnettest::TTestNetwork &, const TDevice &)>;

    explicit TPrgWinFixture(const TDevice &key = Hart5Key, const TAddDevice &add = {})
        : hartnettest::TNetFixture(false)
    {
        RegisterHartUiWindows();
        Sim.PollingAddress = key.Saddress;
        Sim.ManufacturerID = key.DevFactID;
        Sim.DeviceType = key.DevTypeID;
        Sim.DeviceID = key.DevID;
        Sim.HARTRevision = uint8_t(key.DevHARTType);
        Engine = add ? add(Net, key) : Net.AddDevice(key);
        Controller = Net.GetDevice_(0);
    }
    ~TPrgWinFixture() { TDevWindowFactory::Instance() = TDevWindowFactory{}; }

    // Opens the window through the controller and runs aBody inside its modal loop;
    // a window still open afterwards is closed with "No". False when the body never ran.
    bool Run(const std::function<void(THARTGenericPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            auto *w = qobject_cast<THARTGenericPrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            aBody(w);
            if (w->isVisible()) {
                WaitIdle();
                w->done(THARTGenericPrgWForm::mrNo);
            }
        });
        Controller->ShowDevProgWin();
        return *ran;
    }

    static void Click(THARTGenericPrgWForm *w, const char *aButton)
    {
        QPushButton *b = w->FindButton(QString::fromLatin1(aButton));
        ASSERT_NE(b, nullptr) << aButton;
        b->click();
    }
    static void Type(QLineEdit *aEdit, const QString &aText)
    {
        aEdit->setFocus();
        aEdit->selectAll();
        QTest::keyClicks(aEdit, aText);
    }
    QList<uint16_t> Commands() const { return Line.WrittenCommands(); }
};

} // namespace hartuitest
