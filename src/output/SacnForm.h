#pragma once

#include "output/SacnChoice.h"

#include <QString>
#include <variant>

// The sACN fields of the device dialog as the operator typed them, and the choice they make.
struct SacnForm {
    bool enabled = false;
    QString universeText;
    QString hostText;
    QString priorityText;
    QString interfaceText;

    // The fields showing a choice.
    static SacnForm of(const SacnChoice& choice);
    // The choice the fields make, or the message that tells the operator what is wrong with them.
    // Disabled, the fields are not checked: a bad one keeps the value in force (`current`).
    std::variant<SacnChoice, QString> choice(const SacnChoice& current) const;
};
