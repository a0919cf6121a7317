#pragma once

// One row of the settings list: its text on the left and a forward arrow on
// the right, the whole row one button.

#include <QPushButton>

class SettingsEntry : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit SettingsEntry(const QString &text, QWidget *parent = nullptr);
};
