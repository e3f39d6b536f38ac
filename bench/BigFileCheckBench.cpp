// What checking a large foreign file costs: an 8 MiB Morphett file of comment
// lines (one rule, then comments up to the readers' limit), checked on one
// thread and on every core, and two such files against 8,190 cases. Each
// check runs in a child process of its own, so its peak memory is its own;
// the figures are the peak resident memory beside the file's size.
//   big_file_check_bench [threads=all cores]
#include "Check.h"
#include "ForeignMachine.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Every input of 1 to 12 binary digits, each expecting itself: 8,190 cases.
Exercise ManyCases()
{
    Exercise ex;
    ex.Title = "8 190 случаев";
    for (int length = 1; length <= 12; ++length)
        for (int bits = 0; bits < (1 << length); ++bits) {
            ExerciseCase c;
            for (int b = length - 1; b >= 0; --b)
                c.Input += (bits >> b & 1) != 0 ? '1' : '0';
            c.Name = c.Input;
            c.ExpectTape = c.Input;
            ex.Cases.push_back(std::move(c));
        }
    return ex;
}

Exercise FewCases()
{
    Exercise ex;
    ex.Title = "6 случаев";
    for (const char* input : {"1", "10", "1011", "111", "0", "1111111"}) {
        ExerciseCase c;
        c.Name = input;
        c.Input = input;
        c.ExpectTape = input;
        ex.Cases.push_back(std::move(c));
    }
    return ex;
}

// Runs the check in a child; its peak memory in KB, or -1.
void Measure(const char* what, const Exercise& ex, const std::vector<std::string>& files, int threads,
             int64_t fileBytes)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const BatchSummary s = CheckMachineFiles(ex, files, threads, [](const MachineResult&) {});
        std::_Exit(s.Machines == static_cast<int>(files.size()) ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%-34s %3d threads  %6.2f s  peak %8.1f MB  (%.1f times the files' %.1f MB)%s\n", what, threads,
                took.count(), static_cast<double>(usage.ru_maxrss) / 1024,
                static_cast<double>(usage.ru_maxrss) * 1024 / static_cast<double>(fileBytes),
                static_cast<double>(fileBytes) / (1024 * 1024), WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv)
{
    const int cores = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(std::thread::hardware_concurrency());
    const fs::path dir = fs::temp_directory_path() / ("big-file-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string head = "0 _ 1 * halt\n";
    const std::string comment = "; a comment line of a Morphett file, of no rule at all, only words\n";
    std::string bytes = head;
    while (bytes.size() + comment.size() <= static_cast<size_t>(kMaxForeignFileBytes))
        bytes += comment;
    std::vector<std::string> files;
    for (const char* name : {"a.txt", "b.txt"}) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        files.push_back((dir / name).string());
    }
    const auto size = static_cast<int64_t>(bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
    const Exercise few = FewCases();
    const Exercise many = ManyCases();
    Measure("one file, 6 cases", few, {files[0]}, 1, size);
    Measure("one file, 6 cases", few, {files[0]}, cores, size);
    Measure("two files, 8,190 cases", many, files, 1, 2 * size);
    Measure("two files, 8,190 cases", many, files, cores, 2 * size);
    fs::remove_all(dir);
    return 0;
}
