// The program's windows, and its settings read at start and written at the end.
#include "ui/window/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>

#include "settings/ProfileFile.h"
#include "settings/ProgramSettings.h"
#include "ui/window/AboutBox.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OptionsDialog.h"
#include "ui/window/ProgramPaths.h"

namespace dodeko {

// Owns the settings file and the three windows, and carries the settings between them. The file
// object is made first, because the main window keeps a plain pointer to it, and the dialogs
// follow the window they belong to. Reading waits for the main window's first show, when all these
// pointers are set; the destructor collects the values and writes them.
Program::Program(const QString& settingsPath) {
    const QString path =
        settingsPath.isEmpty()
            ? SettingsFileFor(QCoreApplication::applicationDirPath() + QDir::separator())
            : settingsPath;
    settings_ = std::make_unique<ProfileFile>(QFile::encodeName(path).toStdString());
    main_ = std::make_unique<MainWindow>();
    main_->SetSettingsFile(settings_.get());
    options_ = std::make_unique<OptionsDialog>(*main_);
    about_ = std::make_unique<AboutBox>(main_.get());
    main_->SetOptionsDialog(options_.get());
    main_->SetAboutBox(about_.get());
    main_->SetOnFirstShow([this] { LoadSettings(); });
}

Program::~Program() {
    // The values are read from the controls, so this comes before any window is destroyed.
    WriteSettings();
    // Copied out now, since a failed save is reported after the main window is gone.
    const std::function<void(const QString&)> report = main_->ErrorReporter();
    about_.reset();
    // The dialog is a child of the main window; destroyed later, it would be deleted by both its
    // parent and this pointer.
    options_.reset();
    main_.reset();
    try {
        settings_->Save();
    } catch (const ProfileWriteError& e) {
        // A destructor must not let this exception out, or the program would be terminated.
        if (report) report(QString::fromStdString(e.what()));
    }
}

// The dialog's part first (the separators, before the fields are read with them), then the
// window's last inputs; then both come into force.
void Program::LoadSettings() {
    const ProgramSettings s = ReadProgramSettings(*settings_, main_->WindowsListSeparator());
    options_->LoadSettings(s);
    main_->LoadInputs(s);
    options_->ApplySettings();
    if (const std::optional<std::string>& fault = settings_->ReadFault())
        main_->SetStatusText(
            QObject::tr("The settings file %1 was not read (%2); it will not be "
                        "written either.")
                .arg(QString::fromStdString(settings_->Path()), QString::fromStdString(*fault)));
}

void Program::WriteSettings() {
    ProgramSettings s;
    options_->SaveSettings(s);
    main_->SaveInputs(s);
    // This fills the settings object; the file itself is written by Save in the destructor.
    WriteProgramSettings(*settings_, s);
}

}  // namespace dodeko
