// uigen CONTENTDIR: draws the game's UI art into CONTENTDIR/textures/.
// The output is the same bytes on every run, so regenerating is safe.
#include <string>

#include "Sheet.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        Log::Error("usage: uigen CONTENTDIR");
        return 2;
    }
    if (!Sheet::WriteAll(argv[1])) return 1;
    Log::Info("uigen: wrote " + std::to_string(Sheet::All().size()) + " images");
    return 0;
}
