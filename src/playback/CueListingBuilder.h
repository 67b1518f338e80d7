#pragma once

#include "platform/PrintDocument.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class CueTable;

// Builds the printed cue listing on the window thread in slices, so that a large show never holds
// that thread (and with it the fades) for longer than one slice: each turn of the event loop adds
// the lines of as many cues as fit in kSliceMs. A change to the cue table before the listing is
// complete starts it again, so the listing always shows the table as it stood at one moment.
// The finished listing goes to `done`, once; the builder then deletes itself.
class CueListingBuilder : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(PrintDocument)>;

    static constexpr int kSliceMs = 2;

    // Starts at the next turn of the event loop. Destroying the builder (with its parent) drops the
    // listing unfinished. `marks` are the channels' kind marks for the heading (CueListing).
    static CueListingBuilder* start(const CueTable& table, int channels, QString caption, Done done,
                                    QObject* parent, std::vector<QString> marks = {});

private:
    CueListingBuilder(const CueTable& table, int channels, QString caption, Done done, QObject* parent,
                      std::vector<QString> marks);
    void restart();
    void slice();

    const CueTable& table_;
    int channels_;
    std::vector<QString> marks_;
    QString caption_;
    Done done_;
    PrintDocument document_;
    int nextRow_ = 1;
    bool changed_ = false;
};
