// The recording program (CMakeLists.txt): what a test starts in place of another program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *record = std::getenv("SB_RECORD_FILE");
    if (record && *record)
    {
        // Written beside the record and renamed onto it, so a reader never meets half a record.
        const std::string temporary = std::string(record) + ".part";
        if (FILE *file = std::fopen(temporary.c_str(), "wb"))
        {
            char folder[4096] = {};
            if (!getcwd(folder, sizeof folder - 1))
                folder[0] = '\0';
            std::fwrite(folder, 1, std::string(folder).size() + 1, file);
            for (int i = 0; i < argc; ++i)
                std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, file);
            std::fclose(file);
            std::rename(temporary.c_str(), record);
        }
    }
    if (const char *wait = std::getenv("SB_RECORD_WAIT"))
    {
        // Gives up after 30 s, so a failed test never leaves it behind.
        for (int i = 0; i < 3000 && access(wait, F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const char *code = std::getenv("SB_RECORD_EXIT");
    return code ? std::atoi(code) : 0;
}
