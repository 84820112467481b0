// The program's windows, and its settings read at start and written at the end.
#include "ui/window/Program.h"

#include "settings/ProfileFile.h"
#include "settings/ProgramSettings.h"
#include "ui/window/AboutBox.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OptionsDialog.h"

namespace dodeko {

Program::Program(const QString& settingsPath) {
    main_ = std::make_unique<MainWindow>();
    if (!settingsPath.isEmpty()) main_->SetSettingsPath(settingsPath);
    options_ = std::make_unique<OptionsDialog>(*main_);
    about_ = std::make_unique<AboutBox>(main_.get());
    main_->SetOptionsDialog(options_.get());
    main_->SetAboutBox(about_.get());
    main_->SetOnFirstShow([this] { LoadSettings(); });
}

Program::~Program() {
    WriteSettings();
}

// The dialog's part first (the separators, before the fields are read with them), then the
// window's last inputs; then both come into force.
void Program::LoadSettings() {
    const ProgramSettings s = ReadProgramSettings(ProfileFile(main_->SettingsPath().toStdString()),
                                                  main_->WindowsListSeparator());
    options_->LoadSettings(s);
    main_->LoadInputs(s);
    options_->ApplySettings();
}

void Program::WriteSettings() {
    try {
        ProgramSettings s;
        options_->SaveSettings(s);
        main_->SaveInputs(s);
        ProfileFile ini(main_->SettingsPath().toStdString());
        WriteProgramSettings(ini, s);
    } catch (const ProfileWriteError& e) {
        main_->ReportError(QString::fromStdString(e.what()));
    }
}

}  // namespace dodeko
