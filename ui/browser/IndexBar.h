// The index of the file shown: how far it has got, its stop, and Go to line.
#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
class QSpinBox;

namespace dodeko {

class RowFile;

class IndexBar : public QWidget {
    Q_OBJECT

public:
    explicit IndexBar(QWidget* parent = nullptr);

    // The index's state: indexing with its share, stopped, or the lines of the whole file.
    void ShowIndex(const RowFile& file);
    // A sentence in place of the index's state (why a file could not be opened, or is closed).
    void Say(const QString& text);
    QString Text() const;

signals:
    void StopPressed();
    void GoToLinePressed(std::int64_t line);  // 1-based

private:
    QLabel* LblIndex_ = nullptr;
    QPushButton* ButStopIndex_ = nullptr;
    QSpinBox* SpinGotoLine_ = nullptr;
    QPushButton* ButGoto_ = nullptr;
};

}  // namespace dodeko
