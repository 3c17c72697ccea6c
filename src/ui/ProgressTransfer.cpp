/*
 * Carries saved progress out to a file and back in, by one of two routes depending on whether
 * there is a host page. With a page, export is a download, and import only opens the picker;
 * OnFrame collects the chosen text afterwards. Without one, both use the file that DesktopFile
 * names. Either import route ends in Import, which tells the player and the log how it went.
 */
#include "ui/ProgressTransfer.h"

#include "common/Feedback.h"
#include "persistence/DataStream.h"
#include "platform/app/HostPage.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/io/File.h"

void ProgressTransfer::Describe(TypeInfo<ProgressTransfer>& t) {
    t.Handler("ExportProgress", &ProgressTransfer::ExportProgress);
    t.Handler("ImportProgress", &ProgressTransfer::ImportProgress);
}

std::string ProgressTransfer::DesktopFile() {
    // The data folder: the save files' own, beside the preferences' folder.
    return DataStream::PathForDocumentsFile("progress-export.json");
}

void ProgressTransfer::ExportProgress() {
    std::string why;
    const auto text = DataStream::ExportProgress(&why);
    if (text && HostPage::HasPage()) {
        HostPage::Download("globetrot-progress.json", *text);
        Feedback::Say(Strings::Get("progress.exported"));
        return;
    }
    // Reached without a page, or when there is no text to export. Both steps report into why, so
    // the one error path below serves either failure.
    if (text && File::WriteAtomic(DesktopFile(), std::string_view(*text), &why)) {
        Log::Info("progress exported to " + DesktopFile());
        Feedback::Say(Strings::Format("progress.saved", DesktopFile()));
        return;
    }
    Log::Error("progress could not be exported: " + why);
    Feedback::Say(Strings::Get("progress.notexported"));
}

void ProgressTransfer::ImportProgress() {
    if (HostPage::HasPage()) {
        HostPage::PickFile();
        return;
    }
    std::string why;
    const auto text = File::ReadText(DesktopFile(), &why);
    if (!text) {
        Log::Warning("no progress to import: " + why);
        Feedback::Say(Strings::Format("progress.nofile", DesktopFile()));
        return;
    }
    Import(*text);
}

void ProgressTransfer::OnFrame() {
    if (auto picked = HostPage::TakePickedFile()) Import(*picked);
}

void ProgressTransfer::Import(const std::string& text) {
    std::string why;
    // The fault chooses the message the player sees, while why goes to the log alone.
    DataStream::ImportFault fault = DataStream::ImportFault::None;
    if (DataStream::ImportProgress(text, &why, &fault)) {
        Log::Info("progress imported");
        if (HostPage::HasPage()) {
            Feedback::Say(Strings::Get("progress.imported"));
            HostPage::Restart();
        } else {
            Feedback::Say(Strings::Get("progress.restart"));
        }
        return;
    }
    Log::Warning("progress not imported: " + why);
    // A fault without its own case takes the default message, so a failed import is not silent.
    switch (fault) {
        case DataStream::ImportFault::Version: Feedback::Say(Strings::Get("progress.version")); break;
        case DataStream::ImportFault::Damaged: Feedback::Say(Strings::Get("progress.damaged")); break;
        case DataStream::ImportFault::NotStored: Feedback::Say(Strings::Get("progress.notstored")); break;
        default: Feedback::Say(Strings::Get("progress.foreign")); break;
    }
}
