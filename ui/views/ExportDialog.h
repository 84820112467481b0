// "Export...": the row, the form on the staff, all forms of the matrix or the listed rows, as a
// MIDI, MusicXML, LilyPond or WAV file.
#pragma once

#include <QDialog>
#include <QString>

#include "engine/music/ExportFile.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dodeko {

enum class ExportWhat { Row, Form, AllForms, Listed, Marked };

class ExportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ExportDialog(QWidget* parent = nullptr);

    ExportWhat What() const;
    ExportFormat Format() const;
    QString Path() const;
    void SetPath(const QString& path);
    // The folder a new file is proposed in.
    void SetFolder(const QString& folder) { folder_ = folder; }

private:
    void PathEdited(const QString& path);
    void FormatChanged();
    void ChooseExportFile();

    QString folder_;
    QComboBox* CBExportWhat_ = nullptr;
    QComboBox* CBExportFormat_ = nullptr;
    QLineEdit* EdtExportFile_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace dodeko
