#pragma once

#include "platform/DialogService.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// Answers prompts, questions and file dialogs in the order they were scripted and records every
// text the console showed. An unscripted prompt answers empty (cancel), an unscripted question No.
class ScriptedDialogs : public DialogService {
public:
    void message(const QString& text) override
    {
        seen(text);
        messages << text;
    }
    bool askYesNo(const QString& text) override
    {
        seen(text);
        questions << text;
        if (whenAsked)
            whenAsked(text);
        return take(yesNoAnswers, false);
    }
    // Takes the next scripted three-way answer; without one, the next Yes/No answer (so a script
    // written for a Yes/No question answers this one the same way), else No.
    Answer askYesNoCancel(const QString& text) override
    {
        seen(text);
        questions << text;
        if (whenAsked)
            whenAsked(text);
        if (!yesNoCancelAnswers.empty())
            return take(yesNoCancelAnswers, Answer::No);
        return take(yesNoAnswers, false) ? Answer::Yes : Answer::No;
    }
    QString prompt(const QString& text, const QString& title, const QString& proposed) override
    {
        seen(text);
        prompts << text;
        promptTitles << title;
        promptProposals << proposed;
        return take(promptAnswers, QString());
    }
    QString openFileName(const QString& filter, const QString& ext) override
    {
        seen(filter);
        fileFilters << filter;
        fileExtensions << ext;
        return take(fileAnswers, QString());
    }
    QString saveFileName(const QString& filter, const QString& ext, const QString& proposed) override
    {
        seen(filter);
        fileFilters << filter;
        fileExtensions << ext;
        fileProposals << proposed;
        return take(fileAnswers, QString());
    }

    // Runs while a question is open (before it is answered), e.g. to look at the output then.
    std::function<void(const QString&)> whenAsked;
    // Runs as any box opens (message, question, prompt or file dialog), with its text.
    std::function<void(const QString&)> whenAnyBox;

    std::deque<bool> yesNoAnswers;
    std::deque<Answer> yesNoCancelAnswers;
    std::deque<QString> promptAnswers;
    std::deque<QString> fileAnswers;

    QStringList messages, questions, prompts, promptTitles, promptProposals;
    QStringList fileFilters, fileExtensions, fileProposals;

private:
    void seen(const QString& text) const
    {
        if (whenAnyBox)
            whenAnyBox(text);
    }
    template <typename T> static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
