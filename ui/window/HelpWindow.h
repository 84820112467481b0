// The bundled help, shown in a window of its own.
#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace dodeko {

// The help contexts of the options dialog's groups, numbered as the help file numbers them.
enum HelpContext : int { kHelpListSeparator = 1, kHelpFieldSeparator = 2, kHelpSaveFields = 3 };

// The program's help: pages bundled into the program, with contents and a searchable index.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void ShowContents();
    void ShowIndex();
    // The page of a help context: one of the options dialog's groups; any other, the index.
    void ShowContext(int context);
    static QString PageOfContext(int context);

    QString CurrentPage() const;

private:
    void Open(const QString& page);
    void BringUp();
    void FilterIndex(const QString& text);

    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* search_;
    QListWidget* index_;
    QTextBrowser* browser_;
};

}  // namespace dodeko
