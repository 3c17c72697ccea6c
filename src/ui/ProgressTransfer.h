#pragma once
// Settings' "Export progress" and "Import progress". In the browser the page
// offers the file as a download and opens a file picker, and starts the game
// again after an import; on the desktop the file is progress-export.json in
// the data folder (the message names it), and what is imported is played
// from the next launch. The file and its checks are DataStream's.
#include <string>

#include "platform/core/TypeInfo.h"

class ProgressTransfer final : public Component {
public:
    static void Describe(TypeInfo<ProgressTransfer>& t);
    void ExportProgress();
    void ImportProgress();
    // The desktop's file for both.
    static std::string DesktopFile();

private:
    void OnFrame() override;
    void Import(const std::string& text);
};
