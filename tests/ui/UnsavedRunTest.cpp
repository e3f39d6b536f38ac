// The question about unsaved changes when the window closes during a
// continuous run; it starts the worker, so it runs under ThreadSanitizer too.
#include "RunWindow.h"

#include <gtest/gtest.h>

namespace {

// Closing during a run asks; Отмена leaves the run going, and a close that
// goes ahead ends it cleanly.
TEST(UnsavedChangesDuringARun, TheCloseAsksAndTheRunStillCloses)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 10; }));

    bool workerDuringQuestion = false;
    TestQuestions().answer = SaveAnswer::Cancel;
    TestQuestions().onAsk = [&] { workerDuringQuestion = w.Control().WorkerActive(); };
    EXPECT_FALSE(w.form->close());
    EXPECT_TRUE(workerDuringQuestion);
    EXPECT_TRUE(w.form->isVisible());
    const int64_t before = w.Runner().Steps();
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > before + 10; }));

    TestQuestions().answer = SaveAnswer::DontSave;
    w.Item("MExit")->trigger();
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_TRUE(w.Control().WorkerHandoff().Abandoned());
    const int64_t steps = w.Runner().Steps();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Runner().Steps(), steps);
    EXPECT_EQ(TestQuestions().asked.size(), 2u);
    EXPECT_TRUE(w.messages.Ids().empty());
}

}  // namespace
