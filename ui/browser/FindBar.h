// The find box of the rows browser: a segment and properties to find, the find on its thread,
// how far it has got and what it found.
#pragma once

#include <QGroupBox>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/files/RowLine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace dodeko {

class RowFile;
class RowFinder;

// The lines a find ended with, in the order of the file.
struct FoundLines {
    std::vector<std::int64_t> Lines;
    bool FileChanged = false;  // the find ended because the file changed on disk
};

class FindBar : public QGroupBox {
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);
    ~FindBar() override;

    // Starts a find in the file with what the controls hold; false with the reason shown when
    // they do not read.
    bool Start(const RowFile& file, const LineLayout& layout);
    // Asks the find to end; it ends with the rows found so far.
    void Stop();
    // Ends a find without taking its results.
    void Cancel();
    bool Finding() const { return finder_ != nullptr; }
    // Shows how far the find has got; once it has ended, says what it found and hands the
    // lines over.
    std::optional<FoundLines> Follow();

    // A sentence in the find's result line: what saving the listed rows did, or nothing.
    void Say(const QString& text);
    void SetShowAllEnabled(bool on);
    void SetSaveListedEnabled(bool on);

signals:
    void StartAsked();
    void ShowAllAsked();
    void SaveListedAsked();

private:
    std::unique_ptr<RowFinder> finder_;
    QComboBox* CBFindKind_ = nullptr;
    QLineEdit* EdtFind_ = nullptr;
    QSpinBox* SpinFindPosition_ = nullptr;
    QPushButton* ButFind_ = nullptr;
    QPushButton* ButShowAll_ = nullptr;
    QLineEdit* EdtFindWhere_ = nullptr;
    QPushButton* ButSaveListed_ = nullptr;
    QProgressBar* FindProgress_ = nullptr;
    QLabel* LblFind_ = nullptr;
};

}  // namespace dodeko
