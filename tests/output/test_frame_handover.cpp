#include "output/FrameHandover.h"

#include <QTest>
#include <thread>

namespace {

// A frame that carries its sequence number in its first four slots and a pattern made from it in
// every other slot, so that a frame put together from two publications shows.
DmxFrame numberedFrame(std::uint32_t sequence)
{
    DmxFrame frame;
    for (int i = 0; i < 4; ++i)
        frame[std::size_t(i)] = std::uint8_t(sequence >> (8 * i));
    for (std::size_t i = 4; i < frame.size(); ++i)
        frame[i] = std::uint8_t(sequence * 31 + i);
    return frame;
}

std::uint32_t sequenceOf(const DmxFrame& frame)
{
    std::uint32_t sequence = 0;
    for (int i = 0; i < 4; ++i)
        sequence |= std::uint32_t(frame[std::size_t(i)]) << (8 * i);
    return sequence;
}

bool whole(const DmxFrame& frame)
{
    return frame == numberedFrame(sequenceOf(frame));
}

} // namespace

class TestFrameHandover : public QObject {
    Q_OBJECT
private slots:
    void theReaderTakesTheNewestFrame()
    {
        FrameHandover handover(numberedFrame(7));
        bool fresh = true;
        QCOMPARE(sequenceOf(handover.takeNewest(&fresh)), 7u);
        QVERIFY(!fresh);

        for (std::uint32_t s : {1u, 2u, 3u})
            handover.publish(numberedFrame(s));
        QCOMPARE(sequenceOf(handover.takeNewest(&fresh)), 3u);
        QVERIFY(fresh);
        // Nothing new: the same frame again, not fresh.
        QCOMPARE(sequenceOf(handover.takeNewest(&fresh)), 3u);
        QVERIFY(!fresh);

        // Many publications between two takes never hand back an older one.
        for (std::uint32_t s = 4; s < 100; ++s) {
            handover.publish(numberedFrame(s));
            if (s % 7 == 0) {
                QCOMPARE(sequenceOf(handover.takeNewest(&fresh)), s);
                QVERIFY(fresh);
            }
        }
        QCOMPARE(sequenceOf(handover.takeNewest()), 99u);
    }

    // A writer and a reader on two threads, neither waiting: every frame the reader takes is whole
    // and no older than the one before, and the last one published arrives.
    void framesAreNeverTornBetweenThreads()
    {
        constexpr std::uint32_t kFrames = 20000;
        FrameHandover handover(numberedFrame(0));
        std::thread writer([&] {
            for (std::uint32_t s = 1; s <= kFrames; ++s)
                handover.publish(numberedFrame(s));
        });
        std::uint32_t last = 0;
        int torn = 0, backwards = 0;
        while (last < kFrames) {
            const DmxFrame& frame = handover.takeNewest();
            if (!whole(frame))
                ++torn;
            if (sequenceOf(frame) < last)
                ++backwards;
            last = std::max(last, sequenceOf(frame));
        }
        writer.join();
        QCOMPARE(torn, 0);
        QCOMPARE(backwards, 0);
        QCOMPARE(last, kFrames);
    }
};

QTEST_GUILESS_MAIN(TestFrameHandover)
#include "test_frame_handover.moc"
