// sfxgen OUTDIR: writes the game's sounds as WAV files into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <string>

#include "SoundBank.h"

// Returns 2 for a wrong argument count and 1 when creating the folder or writing the sounds fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen OUTDIR\n");
        return 2;
    }
    std::error_code ec;
    // WriteAll needs an existing folder; missing parents are created too, and a folder already
    // there is no error.
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create '%s': %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::string error;
    if (!SoundBank::WriteAll(argv[1], &error)) {
        std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
