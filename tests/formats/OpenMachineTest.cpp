// The one way a machine comes in (OpenMachine): the registry chooses the
// format by the name, then by the content; a file that reads is loaded into
// the document with a new history, and one that does not leaves the document
// as it was, with a reason.
#include "ForeignFormat.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFileBridge.h"
#include "MachineFormat.h"
#include "RecordingSink.h"
#include "WindowTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A path that cannot be opened gives an empty string rather than an error, so the table test
// asserts that each case has bytes before it uses them.
std::string FileBytes(const std::string& path)
{
    // Binary mode keeps line endings and every other byte as stored, so the readers get exactly
    // what is on disk and offsets into the text are offsets into the file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Case(const std::string& name) { return FileBytes(std::string(TM_FORMAT_CASES) + "/" + name); }
std::string Example(const std::string& name) { return FileBytes(std::string(TM_EXAMPLES_DIR) + "/" + name); }

// Rows are filled by position, so the order of these fields must match the initialisers in
// Cases().
struct OpenCase {
    const char* What;
    std::string Name;   // the name the file comes under
    std::string Bytes;
    OpenWay Way;
    const char* Format;  // the id it is read as; "" for none
    OpenFailure Failure;
    // Rows that load leave this as {}, and the test reads it only after a failure.
    MessageId Told;  // the box ShowOpenFailure shows, when it fails
};

// The same bytes come back under several names and ways, so that only the choice of format
// differs. The JFLAP text named a.xml is read as jflap by Import and AnyFile, but as vx0 by Open,
// which then fails with NotMachineFile. "hello" named f.dat matches no format under Import, while
// Open and AnyFile fall back to vx0.
std::vector<OpenCase> Cases()
{
    const std::string own = Example("increment-model.vx0");
    const std::string jflap = Case("jflap/moves-left-right-stay.jff");
    return {
        {"our file", "work/increment.vx0", own, OpenWay::Open, "vx0", OpenFailure::None, {}},
        {"our file named as nothing", "increment", own, OpenWay::Import, "vx0", OpenFailure::None, {}},
        {"our file named as another tool's", "increment.txt", own, OpenWay::Open, "vx0", OpenFailure::None, {}},
        {"JFLAP", "a.jff", jflap, OpenWay::Import, "jflap", OpenFailure::None, {}},
        {"JFLAP by its content", "a.xml", jflap, OpenWay::Import, "jflap", OpenFailure::None, {}},
        {"Open reads a name of no format as ours", "a.xml", jflap, OpenWay::Open, "vx0", OpenFailure::NotMachineFile,
         MessageId::BadFileFormat},
        {"turingmachine.io", "b.yml", Case("yaml/cyrillic-symbols.yaml"), OpenWay::Open, "yaml", OpenFailure::None, {}},
        {"morphett.info", "c.txt", Case("morphett/unary-doubles.txt"), OpenWay::Open, "morphett", OpenFailure::None, {}},
        {"our file cut short", "d.vx0", own.substr(0, own.size() / 2), OpenWay::Open, "vx0", OpenFailure::Damaged,
         MessageId::BadFileFormat},
        {"no signature", "e.vx0", "hello", OpenWay::Import, "vx0", OpenFailure::NotMachineFile, MessageId::BadFileFormat},
        {"nothing opened as ours", "f.dat", "hello", OpenWay::Open, "vx0", OpenFailure::NotMachineFile,
         MessageId::BadFileFormat},
        {"nothing imported", "f.dat", "hello", OpenWay::Import, "", OpenFailure::Unrecognised, MessageId::ImportFailed},
        {"nothing, any file", "f.dat", "hello", OpenWay::AnyFile, "vx0", OpenFailure::NotMachineFile,
         MessageId::BadFileFormat},
        {"JFLAP by its content, any file", "a.xml", jflap, OpenWay::AnyFile, "jflap", OpenFailure::None, {}},
        {"damaged JFLAP", "g.jff", Case("jflap/damaged.jff"), OpenWay::Open, "jflap", OpenFailure::Damaged,
         MessageId::ImportFailed},
        {"two tapes", "h.jff", Case("jflap/two-tapes.jff"), OpenWay::Import, "jflap", OpenFailure::Unsupported,
         MessageId::ImportFailed},
        {"a choice of moves", "i.txt", Case("morphett/nondeterministic.txt"), OpenWay::Open, "morphett",
         OpenFailure::Unsupported, MessageId::ImportFailed},
        {"damaged YAML", "j.yaml", Case("yaml/damaged.yaml"), OpenWay::Open, "yaml", OpenFailure::Damaged,
         MessageId::ImportFailed},
    };
}

// Each row starts from a fresh edited document and goes down one of two paths: a refusal must
// leave no trace, a success must replace everything.
TEST(OpenMachine, ChoosesTheFormatAndLoadsOnlyWhatReads)
{
    for (const OpenCase& c : Cases()) {
        SCOPED_TRACE(c.What);
        // A missing case file stops the test here instead of passing for a file that failed to
        // read.
        ASSERT_FALSE(c.Bytes.empty());
        // A machine being worked on, with an action to undo.
        MachineDocument document;
        document.SetCellText(0, 1, "0>1");
        document.Commit("ввод команды");
        // Taken after the commit and before the opening: the failure path expects these same
        // bytes, the success path different ones.
        const std::string before = WriteMachineFile(CaptureMachineFile(document));
        RecordingSink sink;
        int replaced = 0;
        const MachineOpening opening = OpenMachine(c.Name, c.Bytes, document, sink, c.Way, [&] { ++replaced; });

        EXPECT_EQ(opening.Format ? opening.Format->Id() : std::string(), c.Format);
        EXPECT_EQ(opening.Failure, c.Failure);
        // Checked before the paths part, so it holds for loaded and refused files alike.
        EXPECT_FALSE(opening.Load);
        if (c.Failure != OpenFailure::None) {
            EXPECT_FALSE(opening.Why.empty());
            EXPECT_EQ(replaced, 0);
            EXPECT_EQ(WriteMachineFile(CaptureMachineFile(document)), before);
            EXPECT_TRUE(document.CanUndo());
            // OpenMachine itself shows nothing on failure; the box comes from the separate
            // ShowOpenFailure call, hence a second sink.
            EXPECT_TRUE(sink.Ids().empty());
            RecordingSink told;
            ShowOpenFailure(opening, c.Name, told);
            // Fatal on purpose: shown[0] below needs exactly one message to be there.
            ASSERT_EQ(told.Ids(), std::vector<MessageId>{c.Told});
            if (c.Told == MessageId::ImportFailed) {
                EXPECT_EQ(told.shown[0].Args.Text, std::string(BaseName(c.Name)) + ": " + opening.Why);
            }
            continue;
        }
        EXPECT_TRUE(opening.Why.empty());
        EXPECT_EQ(replaced, 1);
        EXPECT_FALSE(document.Changed());
        EXPECT_FALSE(document.CanUndo());
        EXPECT_NE(WriteMachineFile(CaptureMachineFile(document)), before);
        if (opening.Format->Foreign()) {
            // An import names where it came from in the comments, under their heading.
            const std::string& comment = document.Text(DocumentText::Comment);
            // A result of 0 from rfind with position 0 means the comment begins with the heading.
            EXPECT_EQ(comment.rfind(CommentHeadingText(), 0), 0u) << comment;
            EXPECT_NE(comment.find(std::string(BaseName(c.Name))), std::string::npos) << comment;
            EXPECT_EQ(document.Text(DocumentText::Task), std::string(TaskHeadingText()) + "\n");
        } else {
            // Our file loads as the document's own loader loads it.
            MachineDocument direct;
            RecordingSink directSink;
            // The same bytes loaded without OpenMachine serve as the reference, both for the
            // resulting document and for the messages sent on the way.
            LoadMachineDocument(*ReadMachineFile(c.Bytes).File, direct, directSink);
            EXPECT_EQ(WriteMachineFile(CaptureMachineFile(document)), WriteMachineFile(CaptureMachineFile(direct)));
            EXPECT_EQ(sink.Ids(), directSink.Ids());
        }
    }
}

// Our damaged file says where it stops reading; the others' say why in their words.
TEST(OpenMachine, ADamagedFileSaysWhere)
{
    const std::string own = Example("increment-model.vx0");
    MachineDocument document;
    RecordingSink sink;
    // The first 40 bytes keep enough of the start to be taken for our format, so this is Damaged
    // and has an offset; 40 itself is allowed, being the end of what was given.
    const MachineOpening cut = OpenMachine("m.vx0", own.substr(0, 40), document, sink);
    EXPECT_EQ(cut.Failure, OpenFailure::Damaged);
    EXPECT_GE(cut.DamagedAt, 0);
    EXPECT_LE(cut.DamagedAt, 40);
    EXPECT_FALSE(cut.Detail.empty());
    const MachineOpening none = OpenMachine("m.vx0", "hello", document, sink);
    // Without the signature there is no place where reading broke off, and -1 stands for that.
    EXPECT_EQ(none.DamagedAt, -1);
}

}  // namespace
