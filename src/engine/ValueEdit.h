#pragma once

#include "engine/EditStep.h"

#include <functional>
#include <utility>

// An edit that replaced one value (a cell's text, a label, a submaster's settings) by another.
// Undo and redo hand the value to put back to `apply`, which writes it where it belongs and
// tells the views; it must not record an edit itself.
template <typename T>
class ValueEdit : public EditStep {
public:
    using Apply = std::function<void(const T&)>;

    ValueEdit(QString text, T before, T after, Apply apply, QString mergeKey = {})
        : text_(std::move(text)), before_(std::move(before)), after_(std::move(after)),
          apply_(std::move(apply)), key_(std::move(mergeKey))
    {
    }

    QString text() const override { return text_; }
    void undo() override { apply_(before_); }
    void redo() override { apply_(after_); }
    QString mergeKey() const override { return key_; }
    bool absorb(EditStep& later) override
    {
        auto* same = dynamic_cast<ValueEdit*>(&later);
        if (!same)
            return false;
        after_ = std::move(same->after_);
        return true;
    }
    bool changesNothing() const override { return before_ == after_; }
    std::size_t bytes() const override { return sizeof(*this) + payloadBytes(before_) + payloadBytes(after_); }

    const T& before() const { return before_; }
    const T& after() const { return after_; }

private:
    static std::size_t payloadBytes(const QString& text) { return std::size_t(text.capacity()) * sizeof(QChar); }
    template <typename U>
    static std::size_t payloadBytes(const U& value)
    {
        if constexpr (requires { value.payloadBytes(); })
            return value.payloadBytes();
        else
            return 0;
    }

    QString text_;
    T before_;
    T after_;
    Apply apply_;
    QString key_;
};
