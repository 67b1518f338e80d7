#pragma once

#include "playback/CueTiming.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

// The timing of one cue as fields (frmCueTiming): up and down time, up and down delay, a follow
// and a link, with the compact text the cue's Fade cell will hold. OK hands that text to `apply`,
// which says what went wrong (the dialog then stays open and shows it) or nothing.
class CueTimingDialog : public QDialog {
    Q_OBJECT
public:
    using Apply = std::function<QString(const QString& timingText)>;

    CueTimingDialog(const QString& cueNumber, const CueTiming& timing, Apply apply,
                    QWidget* parent = nullptr);

    // The timing the fields show now, and its compact text.
    CueTiming timing() const;
    QString timingText() const;

    void accept() override;

private:
    QDoubleSpinBox* secondsBox(const char* name, std::int32_t ms);
    void showText();

    Apply apply_;
    QDoubleSpinBox* up_;
    QDoubleSpinBox* down_;
    QDoubleSpinBox* upDelay_;
    QDoubleSpinBox* downDelay_;
    QCheckBox* follows_;
    QDoubleSpinBox* follow_;
    QLineEdit* link_;
    QLabel* text_;
    QLabel* problem_;
};
