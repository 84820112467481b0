// The program's windows and its settings, with one owner: the settings are loaded when the main
// window is first shown and written when the event loop has ended.
#pragma once

#include <QString>
#include <memory>

namespace dodeko {

class AboutBox;
class MainWindow;
class OptionsDialog;

class Program {
public:
    // The windows, wired; the settings file is the main window's unless one is given.
    explicit Program(const QString& settingsPath = QString());
    // Writes the settings (a refusal is reported, and the end goes on), then the windows go:
    // the main window last, which writes its placement if the close box has not.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow& Main() { return *main_; }
    OptionsDialog& Options() { return *options_; }
    AboutBox& About() { return *about_; }

private:
    void LoadSettings();
    void WriteSettings();

    // Made in this order, gone in the reverse one.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<OptionsDialog> options_;
    std::unique_ptr<AboutBox> about_;
};

}  // namespace dodeko
