#pragma once

#include <QObject>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

// Turns Unix signals into a Qt signal on the user-interface thread. The handler only writes the
// signal number into a socket pair; the event loop reads it and emits signalReceived, so the
// reaction runs as an ordinary event (also while a modal dialog runs its own loop).
// One watcher per process.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
  public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

  signals:
    void signalReceived(int signalNumber);

  private:
    void readPending();
    QSocketNotifier* notifier_ = nullptr;
    std::vector<int> signals_;
};
