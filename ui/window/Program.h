#pragma once
// The program's windows and its settings, with one owner: the settings are loaded when the main
// window is first shown and written when the event loop has ended.

#include <QString>
#include <memory>

namespace dodeko {

class TFrmAbout;
class TFrmMain;
class TFrmOptions;

class Program {
public:
    // The windows, wired; the settings file is the main window's unless one is given.
    explicit Program(const QString& settingsPath = QString());
    // Writes the settings (a refusal is reported, and the end goes on), then the windows go:
    // the main window last, which writes its placement if the close box has not.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TFrmMain& Main() { return *main_; }
    TFrmOptions& Options() { return *options_; }
    TFrmAbout& About() { return *about_; }

private:
    void LoadSettings();
    void WriteSettings();

    // Made in this order, gone in the reverse one.
    std::unique_ptr<TFrmMain> main_;
    std::unique_ptr<TFrmOptions> options_;
    std::unique_ptr<TFrmAbout> about_;
};

}  // namespace dodeko
