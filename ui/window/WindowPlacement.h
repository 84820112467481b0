// A window's place and size kept in the settings file.
#pragma once

#include <QString>

class QWidget;

namespace dodeko {

class ProfileFile;

// Stores a window's placement in a section of the settings and brings it back: its state, and
// the left and top of its normal rectangle for the screen size and pixel density it was saved
// on.
void SavePlacement(ProfileFile& settings, const QString& section, QWidget* window, bool visible);
// Returns whether a stored position was applied. A minimized main window comes back as a
// minimized application; fixed-size windows are never maximized.
bool RestorePlacement(const ProfileFile& settings, const QString& section, QWidget* window,
                      bool mainWindow);

// A window that the user sizes (a browser): its geometry as Qt stores it (on the screen it was
// left on, never off every screen) and the sizes of each of its named splitters, in a section
// of the settings.
void SaveLayout(ProfileFile& settings, const QString& section, const QWidget* window);
// The geometry before the window is first shown; the splitters once it is, when they have the
// room they are divided in.
void RestoreGeometry(const ProfileFile& settings, const QString& section, QWidget* window);
void RestoreSplitters(const ProfileFile& settings, const QString& section, QWidget* window);

}  // namespace dodeko
