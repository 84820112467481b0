// Storing and restoring a window's placement.
#include "ui/window/WindowPlacement.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include "settings/ProfileFile.h"

namespace dodeko {
namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

// The window states of the "ShowCmd" key, numbered as the files of other programs have them.
enum ShowCommand : int {
    kShowNormal = 1,
    kShowMinimized = 2,
    kShowMaximized = 3,
    kShowMinimizedNoActive = 6,
    kShowMinimizedInactive = 7,
};

// SavePlacement writes only 1, 2 or 3; the values 6 and 7 are recognised when a file already holds
// them.
bool IsMinimized(int showCommand) {
    return showCommand == kShowMinimized || showCommand == kShowMinimizedNoActive ||
           showCommand == kShowMinimizedInactive;
}

QScreen* ScreenOf(QWidget* w) {
    QScreen* screen = w->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Makes the part of a key that keeps positions apart by screen size: on a 1920 by 1080 screen
// "NormPos" becomes "NormPos(1920x1080)".
QString SizeSuffix(QScreen* screen) {
    return QStringLiteral("(%1x%2)").arg(screen->size().width()).arg(screen->size().height());
}

// Four numbers separated by commas or blanks; a missing one takes its fallback.
QList<int> Numbers(const QString& text, const QList<int>& fallback) {
    // Starting from the fallback fixes the length of the result, so a caller that passes four
    // numbers can index all four whatever the text holds.
    QList<int> out = fallback;
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size() && i < out.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        // A part that is no number leaves its slot alone: "10,x,30" over 1,2,3,4 gives 10,2,30,4.
        if (ok) out[i] = v;
    }
    return out;
}

// The window's named splitters, not those of its dialogs (a file dialog has its own).
QList<QSplitter*> OwnSplitters(const QWidget* window) {
    QList<QSplitter*> own;
    // The search goes through all descendants, dialogs included, hence the test of window(). The
    // name is required because it becomes part of the settings key.
    for (QSplitter* splitter : window->findChildren<QSplitter*>())
        if (!splitter->objectName().isEmpty() && splitter->window() == window) own << splitter;
    return own;
}

}  // namespace

void SavePlacement(ProfileFile& ini, const QString& section, QWidget* w, bool visible) {
    const std::string sec = S(section);
    QScreen* screen = ScreenOf(w);
    // Minimized is tested first, as a window can be minimized and maximized at once.
    const int showCmd =
        w->isMinimized() ? kShowMinimized : (w->isMaximized() ? kShowMaximized : kShowNormal);
    const QRect frame = w->frameGeometry();
    // The right and bottom edges are left plus width and top plus height, since QRect::right() is
    // one less: left 100 and width 800 store 900, not 899.
    const QString norm = QStringLiteral("%1,%2,%3,%4")
                             .arg(frame.left())
                             .arg(frame.top())
                             .arg(frame.left() + frame.width())
                             .arg(frame.top() + frame.height());
    const QString minMax = QStringLiteral("-1,-1,-1,-1");
    const std::string suffix = S(SizeSuffix(screen));
    ini.WriteInteger(sec, "FormVersion", 0);
    ini.WriteInteger(sec, "Flags", 0);
    ini.WriteInteger(sec, "ShowCmd", showCmd);
    ini.WriteInteger(sec, "PixelsPerInch", qRound(screen->logicalDotsPerInch()));
    ini.WriteString(sec, "MinMaxPos" + suffix, S(minMax));
    ini.WriteString(sec, "MinMaxPos", S(minMax));
    // The key with the suffix keeps one position for each screen size; the plain key holds the
    // latest one, for a size that has none yet.
    ini.WriteString(sec, "NormPos" + suffix, S(norm));
    ini.WriteString(sec, "NormPos", S(norm));
    ini.WriteBool(sec, "Visible", visible);
}

bool RestorePlacement(const ProfileFile& ini, const QString& section, QWidget* w, bool mainWindow) {
    const std::string sec = S(section);
    // A missing FormVersion reads as 0 and passes; a negative one leaves both the position and the
    // state untouched.
    if (ini.ReadInteger(sec, "FormVersion", 0) < 0) return false;
    QScreen* screen = ScreenOf(w);
    const std::string suffix = S(SizeSuffix(screen));

    bool applied = false;
    auto norm = ini.Read(sec, "NormPos" + suffix);
    if (!norm) norm = ini.Read(sec, "NormPos");
    // A missing density counts as the present one, so the position is still tried. A different one
    // skips the position but not the window state below.
    const int ppi = ini.ReadInteger(sec, "PixelsPerInch", qRound(screen->logicalDotsPerInch()));
    if (norm && ppi == qRound(screen->logicalDotsPerInch())) {
        const QRect current = w->frameGeometry();
        const QList<int> r =
            Numbers(QString::fromStdString(*norm),
                    {current.left(), current.top(), current.left() + current.width(),
                     current.top() + current.height()});
        // Only where the whole window stays on a screen; the window keeps its own size.
        const QRect target(r[0], r[1], current.width(), current.height());
        bool onScreen = false;
        // One screen must hold the whole target: 800 wide on a screen spanning 0 to 1920, a left
        // of 1100 fits and 1200 does not. A window straddling two screens is refused.
        for (QScreen* s : QGuiApplication::screens())
            onScreen = onScreen || s->geometry().contains(target);
        // The stored right edge serves only to reject an empty or reversed rectangle; it does not
        // size the window.
        if (r[2] > r[0] && onScreen) {
            // move() places the frame, which matches the frame position that SavePlacement stored.
            w->move(r[0], r[1]);
            applied = true;
        }
    }
    const int showCmd = ini.ReadInteger(sec, "ShowCmd", 0);
    if (mainWindow && IsMinimized(showCmd)) w->setWindowState(Qt::WindowMinimized);
    // Tells of the position only: it can be false for a window that was just minimized.
    return applied;
}

void SaveLayout(ProfileFile& ini, const QString& section, const QWidget* w) {
    const std::string sec = S(section);
    // Qt's geometry is binary, so Base64 turns it into text that a settings value can hold.
    ini.WriteString(sec, "Geometry", w->saveGeometry().toBase64().toStdString());
    // Each splitter has its own key by object name, so names must differ within a window or the
    // later one overwrites the earlier.
    for (const QSplitter* splitter : OwnSplitters(w))
        ini.WriteString(sec, "Splitter." + S(splitter->objectName()),
                        splitter->saveState().toBase64().toStdString());
}

void RestoreGeometry(const ProfileFile& ini, const QString& section, QWidget* w) {
    if (const auto geometry = ini.Read(S(section), "Geometry"))
        w->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
}

void RestoreSplitters(const ProfileFile& ini, const QString& section, QWidget* w) {
    const std::string sec = S(section);
    // Matched by name, not by order: a splitter without a stored state keeps its present sizes.
    for (QSplitter* splitter : OwnSplitters(w))
        if (const auto state = ini.Read(sec, "Splitter." + S(splitter->objectName())))
            splitter->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state)));
}

}  // namespace dodeko
