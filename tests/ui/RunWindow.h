#pragma once

#include "KnownMachines.h"
#include "UiTestSupport.h"
#include "Unit1Run.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main window as a user meets it, with its boxes recorded.
struct RunWindow {
    RunWindow() { (void)StartProgram(form, messages); }
    ~RunWindow() { EndProgram(form); }

    QToolButton* Button(const char* name) const { return form->findChild<QToolButton*>(QString::fromLatin1(name)); }
    QAction* Item(const char* name) const { return form->findChild<QAction*>(QString::fromLatin1(name)); }
    void Click(const char* name) const { ClickButton(Button(name)); }
    RunControl& Control() const { return form->Run->Control; }
    // The run's controller: its commands, whether steps are made, how many.
    Form1Run& Runner() const { return *form->Run; }
    MachineState& State() const { return form->State; }

    // Handles events until the condition holds; false after the timeout.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) const
    {
        return ::PumpUntil(done, timeoutMs);
    }
    bool PumpToTheEnd() const
    {
        return PumpUntil([this] { return !Control().WorkerActive(); });
    }

    void SetCommand(int q, int row, const char* text) const { form->SGProg->SetCell(q + 1, row, text); }
    void SetCommands(KnownMachine machine) const
    {
        for (const KnownCommand& c : machine)
            SetCommand(c.State, c.Row, c.Text);
    }
    // A program that never ends: back and forth between cells 9 and 10.
    void NeverEnding() const
    {
        SetCommand(1, 1, "0>2");
        SetCommand(2, 1, "0<1");
    }

    RecordingSink messages;
    std::unique_ptr<TForm1> form;
};
