#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Each test program has folders of its own for the user's settings,
    // caches and runtime files: Qt's file dialogs keep their last folder and
    // history in the user's settings, and the cases of a program run side
    // by side, each in a process of its own.
    char folder[] = "/tmp/tm-test-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 2;
    const std::string home(folder);
    for (const char* kind : {"config", "cache", "data", "runtime"}) {
        const std::string path = home + "/" + kind;
        mkdir(path.c_str(), 0700);
    }
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return failed;
}
