#include "playback/CueListingBuilder.h"

#include "engine/CueTable.h"
#include "playback/CueListing.h"

#include <QTimer>

CueListingBuilder* CueListingBuilder::start(const CueTable& table, int channels, QString caption, Done done,
                                            QObject* parent, std::vector<QString> marks)
{
    auto* builder =
        new CueListingBuilder(table, channels, std::move(caption), std::move(done), parent, std::move(marks));
    QTimer::singleShot(0, builder, &CueListingBuilder::slice);
    return builder;
}

CueListingBuilder::CueListingBuilder(const CueTable& table, int channels, QString caption, Done done,
                                     QObject* parent, std::vector<QString> marks)
    : QObject(parent), table_(table), channels_(channels), marks_(std::move(marks)),
      caption_(std::move(caption)),
      done_(std::move(done))
{
    // What a listing prints: the cells and the rows. Marks, the current cell and the window's texts
    // are not printed.
    const auto changed = [this] { changed_ = true; };
    connect(&table, &CueTable::aboutToReset, this, changed);
    connect(&table, &CueTable::rowAboutToBeInserted, this, changed);
    connect(&table, &CueTable::rowAboutToBeRemoved, this, changed);
    connect(&table, &CueTable::aboutToReorder, this, changed);
    connect(&table, &CueTable::cellChanged, this, changed);
    connect(&table, &CueTable::rowCellsChanged, this, changed);
    restart();
}

void CueListingBuilder::restart()
{
    changed_ = false;
    document_ = CueListing(table_, channels_, marks_).begin(caption_);
    nextRow_ = 1;
}

void CueListingBuilder::slice()
{
    if (changed_)
        restart();
    const CueListing listing(table_, channels_);
    QElapsedTimer clock;
    clock.start();
    while (nextRow_ <= table_.rowCount() && !clock.hasExpired(kSliceMs))
        listing.addCue(document_, nextRow_++);
    if (nextRow_ <= table_.rowCount()) {
        QTimer::singleShot(0, this, &CueListingBuilder::slice);
        return;
    }
    // The listing is complete: from here on the builder is not needed, even if its parent goes
    // while `done` asks the operator.
    const Done done = std::move(done_);
    PrintDocument document = std::move(document_);
    setParent(nullptr);
    deleteLater();
    done(std::move(document));
}
