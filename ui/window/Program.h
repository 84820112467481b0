// The program's windows and its settings, with one owner: the settings file is read once as the
// program starts, its values brought into force when the main window is first shown, and
// written once when the event loop has ended and the windows have gone.
#pragma once

#include <QString>
#include <memory>

namespace dodeko {

class AboutBox;
class MainWindow;
class OptionsDialog;
class ProfileFile;

class Program {
public:
    // The windows, wired; the settings file is the user's (or the portable copy's) unless one
    // is given.
    explicit Program(const QString& settingsPath = QString());
    // The settings, then the windows go: the main window last, which keeps its placement if the
    // close box has not; then the file is written (a refusal is reported, and the end goes on).
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow& Main() { return *main_; }
    OptionsDialog& Options() { return *options_; }
    AboutBox& About() { return *about_; }

private:
    void LoadSettings();
    void WriteSettings();

    std::unique_ptr<ProfileFile> settings_;
    // Made in this order, gone in the reverse one.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<OptionsDialog> options_;
    std::unique_ptr<AboutBox> about_;
};

}  // namespace dodeko
