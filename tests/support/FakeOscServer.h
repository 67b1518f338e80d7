#pragma once

#include "platform/BoundedInbox.h"
#include "platform/OscServer.h"

// An OSC server in memory: the test delivers messages as if they had come from a client, and
// reads what the console sent back.
class FakeOscServer : public OscServer {
public:
    std::uint16_t port = 0;
    bool allowNetwork = false;
    QString allowedSenders;
    std::vector<OscMessage> sent;
    int starts = 0;
    QString refusal; // when set, start() fails with this text

    bool start(std::uint16_t p, bool network, const QString& senders, QString& error) override
    {
        if (!refusal.isEmpty()) {
            error = refusal;
            return false;
        }
        port = p;
        allowNetwork = network;
        allowedSenders = senders;
        running_ = true;
        ++starts;
        return true;
    }
    void stop() override { running_ = false; }
    bool running() const override { return running_; }
    std::vector<OscMessage> takeReceived(std::size_t limit, bool& more) override { return inbox_.take(limit, more); }
    std::size_t takeDropped() override { return inbox_.takeDropped(); }
    void send(const OscMessage& message) override { sent.push_back(message); }
    void setArrivalHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

    void deliver(const OscMessage& message)
    {
        if (queue(message) && handler_)
            handler_();
    }
    // Queues a message as the server's thread would, without the wake-up yet (a burst); wake()
    // then delivers the one wake-up the burst posts.
    // True when the burst starts with this message.
    bool queue(const OscMessage& message) { return running_ && inbox_.push(message); }
    void wake()
    {
        if (handler_)
            handler_();
    }

private:
    BoundedInbox<OscMessage> inbox_{4096};
    std::function<void()> handler_;
    bool running_ = false;
};
